// An owning pointer to a form that deletes it the way that lets its
// FormDestroy run: the window goes while the whole object still exists.
#pragma once

#include <memory>

namespace tandrel::win {

class TForm;

struct FormDeleter {
    void operator()(TForm* f) const; // Destroy(), then delete
};

template <typename T> using FormPtr = std::unique_ptr<T, FormDeleter>;

} // namespace tandrel::win
