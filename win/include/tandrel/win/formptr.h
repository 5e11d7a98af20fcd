// An owning pointer to a form that deletes it the way that lets its
// FormDestroy run: the window goes while the whole object still exists.
#pragma once

#include <memory>
#include <utility>

namespace tandrel::win {

class TForm;

struct FormDeleter {
    void operator()(TForm* f) const; // Destroy(), then delete
};

template <typename T> using FormPtr = std::unique_ptr<T, FormDeleter>;

template <typename T, typename... Args> FormPtr<T> MakeForm(Args&&... args) {
    // The FormPtr owns it from the first moment.
    return FormPtr<T>(
        new T(std::forward<Args>(args)...)); // NOLINT(cppcoreguidelines-owning-memory)
}

} // namespace tandrel::win
