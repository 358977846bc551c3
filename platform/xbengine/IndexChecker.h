#pragma once

#include <string>

namespace xb {

class CdxTag;
class WorkArea;

// Checks a tag against its table: every record that passes the tag's condition is in
// it exactly once with the right key, entries are in key order, sibling links agree and
// each interior entry is the greatest key of its child. Answers what is wrong, or
// an empty text.
std::string checkIndex(WorkArea& area, const CdxTag& tag);

}  // namespace xb
