#pragma once

#include <optional>

namespace sqlite {
class Connection;
}

namespace document {

// True when the running page indexes (`sivut.sivunumero`) are 0 .. n-1, each exactly once, as every
// write that reorders or restores pages must leave them; nothing when the rows could not be read.
// Run on the writing connection inside its transaction, before the commit.
std::optional<bool> pageNumberingIntact(sqlite::Connection &db);

} // namespace document
