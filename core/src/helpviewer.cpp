/*
 * Asks for a launch unless another viewer is shown or the own one is running and either shown or
 * not yet seen.
 */
#include "tandrel/helpviewer.h"

namespace tandrel {

HelpChoice ChooseHelp(const OwnViewer& own, bool otherViewerShown) {
    if (own.running && (own.shown || !own.seen))
        return HelpChoice::LeaveOpen;
    if (otherViewerShown)
        return HelpChoice::LeaveOpen;
    return HelpChoice::Launch;
}

} // namespace tandrel
