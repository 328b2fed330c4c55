#pragma once
// The converter's registers as the pages show them: one row per value, with
// its control, its read and write buttons, the exports they call and the
// limit of a typed number.

#include <span>

namespace varkell::nr530_visual {

enum class ValueControl {
    Number,  // a line edit of at most 3 digits, 0..255
    Text,    // a line edit of at most 8 characters
    Radio,   // a radio group: the item index
    List,    // a drop-down list: the item index
};

struct RegisterRow {
    int page;
    ValueControl control;
    const char* controlName;
    const char* caption;      // UTF-8: the label or the group title
    const char* items;        // UTF-8 list items separated by '|'; null for edits
    const char* readButton;
    const char* writeButton;
    const char* readExport;
    const char* writeExport;
    const char* limitMessage; // UTF-8: a typed number above 255; null for the others
};

std::span<const RegisterRow> registerRows();

}  // namespace varkell::nr530_visual
