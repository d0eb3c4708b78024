#pragma once

namespace testsupport {

// Names a user types into New or Save As New, and the file each must become: ".pstrdb" is added
// unless the name ends in an extension of ours (any letter case), a dot elsewhere notwithstanding.
struct ChosenName
{
    const char *typed;
    const char *file;
};
inline constexpr ChosenName kChosenNames[] = {
    {"Issue 4", "Issue 4.pstrdb"},
    {"Issue No. 3", "Issue No. 3.pstrdb"},
    {"Northern Trails No. 3", "Northern Trails No. 3.pstrdb"},
    {"X.PSTRDB", "X.PSTRDB"},
    {"a.pstrtp", "a.pstrtp"},
};

} // namespace testsupport
