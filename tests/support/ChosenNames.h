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

// A name typed into the save panel of New or Save As New, the file that stood in the folder before,
// and the file the name becomes: the replace question comes exactly when that file stood there.
struct ReplaceCase
{
    const char *typed;
    const char *existing; // nullptr: the folder is empty
    const char *file;
    bool asked;
};
inline constexpr ReplaceCase kReplaceCases[] = {
    {"Issue 4", nullptr, "Issue 4.pstrdb", false},
    {"Issue 4", "Issue 4", "Issue 4.pstrdb", false},
    {"Issue 4", "Issue 4.pstrdb", "Issue 4.pstrdb", true},
    {"Issue No. 3", nullptr, "Issue No. 3.pstrdb", false},
    {"Issue No. 3", "Issue No. 3", "Issue No. 3.pstrdb", false},
    {"Issue No. 3", "Issue No. 3.pstrdb", "Issue No. 3.pstrdb", true},
    {"X.PSTRDB", nullptr, "X.PSTRDB", false},
    {"X.PSTRDB", "X.PSTRDB", "X.PSTRDB", true},
    {"X.PSTRDB", "X.PSTRDB.pstrdb", "X.PSTRDB", false},
};

} // namespace testsupport
