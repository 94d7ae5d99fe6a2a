#pragma once
#include <functional>
#include <string>

// One button of a message dialog question.
struct DialogButton {
    std::string label;   // shown as it is (the caller translates it)
    std::string id;      // "NO", "YES", "OK"; the dialog does not read it
    int style = 0;       // index into the dialog's button templates: 0 plain, 1 "no"
    std::function<void()> callback;
    bool cancel = false;  // the cancel key (Escape, back) presses it
};
