// Whether choosing Help starts a viewer. The viewer is another program: the
// one Tandrel started is known by its process, any other only by the title
// it shows.
#pragma once

namespace tandrel {

// What is known of the viewer this run started, at the moment of asking.
struct OwnViewer {
    bool running = false; // its process has not ended
    bool shown = false;   // it has a visible top-level window now
    bool seen = false;    // it was seen with one before, in this launch
};

enum class HelpChoice {
    Launch,    // start a viewer
    LeaveOpen, // one is open or on its way: left where it is
};

// A viewer that was seen and shows nothing any more is going away (closing
// one takes the viewer a while): a new one is started instead of waiting.
// One that has not shown its window yet is still starting. Another
// program's viewer of the help's title counts as open too, so there is at
// most one; Tandrel only never closes it.
HelpChoice ChooseHelp(const OwnViewer& own, bool otherViewerShown);

} // namespace tandrel
