#pragma once

namespace vrok::form {

// A control of the window's description. Places and sizes are pixels at the design's 120 dpi.
struct Control {
    const char* name;    // the form designer's name, e.g. "Button1"
    const char* uiClass; // the description's class, e.g. "QPushButton"
    struct {
        int left, top, width, height;
    } rect;
    const wchar_t* text;
    const wchar_t* hint; // null when none
    int tabIndex;        // place in the tab order, -1 when it takes no focus
    bool enabled;        // false: made disabled, the program enables it
};

inline constexpr int kDesignDpi = 120;

// A text of a translation: the form's own (Czech) `source` within its form's class (`context`, e.g. "TMainForm") and
// what the translation shows instead.
struct Translation {
    const char* context;
    const wchar_t* source;
    const wchar_t* text;
};

} // namespace vrok::form
