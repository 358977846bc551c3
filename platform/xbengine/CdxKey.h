#pragma once

#include "Expression.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace xb {

// How a tag's keys are formed from its expression's values, so that comparing key bytes
// orders them as the values order.
struct KeyShape {
    enum class Kind { Text, Number, Date, Logical, Integer };
    Kind kind = Kind::Text;
    uint32_t length = 0;    // bytes, the null marker included
    bool nullable = false;  // a leading byte marks NULL (all zero) or a value (0x80)

    char pad() const { return kind == Kind::Text ? ' ' : '\0'; }
};

// The shape for a key expression; its text length is that of the result for a blank
// record. Throws XbError when the key is empty or longer than an index allows.
KeyShape keyShapeFor(const Expression& key, const EvalContext& blankRecord, bool nullable);

// The key of one record, exactly shape.length bytes.
void buildKey(const Expression& key, const KeyShape& shape, const EvalContext& record, std::string& out);

// The bytes a search text stands for. A text key may be shorter than the key (it then
// matches every key it begins), unless exact, when it is padded to the full length.
std::string searchKey(const std::string& text, const KeyShape& shape, bool exact, DateFormat format, int currentYear);

// Whether key begins with the search bytes, and how it orders against them.
int compareWithSearch(std::string_view key, std::string_view search);

}  // namespace xb
