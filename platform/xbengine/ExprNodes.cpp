/*
 * Builds typed trees for xBase expressions and evaluates them against one record at a time. The
 * factory functions check operand types when a tree is built and pick a node class for each case,
 * so evaluation never checks types again. Each node overrides only the getter for its own type,
 * and the base getters throw. The EvalContext is passed unchanged down the tree: record bytes,
 * header, record number and date and exact-compare settings. The fieldRange and leadingField
 * helpers inspect finished trees through dynamic_cast to find key bounds and key prefixes on
 * character fields.
 */
#include "ExprNodes.h"

#include "ByteOrder.h"
#include "CaseMapping.h"
#include "DbfLayout.h"
#include "FieldCodec.h"
#include "NumberText.h"
#include "XbError.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace xb {

namespace {

[[noreturn]] void typeError(const std::string& what) { throw XbError(ErrorCode::BadArgument, what); }

// Reached only when a node is asked for a type other than its own, which the build-time checks are
// meant to exclude; hence the "Internal" wording.
[[noreturn]] void notOfType(ExprType type) {
    throw XbError(ErrorCode::BadArgument, std::string("Internal: not a ") + typeName(type) + " expression");
}

// The message names the place and both types, e.g. ".AND. needs a logical value, not numeric".
void require(const ExprNode& node, ExprType type, const std::string& where) {
    if (node.type() != type)
        typeError(where + " needs a " + typeName(type) + " value, not " + typeName(node.type()));
}

// text() only appends, so a fresh string is needed to get one node's value by itself.
std::string evaluatedText(const ExprNode& node, const EvalContext& context) {
    std::string out;
    node.text(context, out);
    return out;
}

// An all-blank or empty input gives an empty view; e.g. "AB  " gives "AB" and "   " gives "".
std::string_view rightTrimmed(std::string_view s) {
    const size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

// --- fields --------------------------------------------------------------------

class TextField : public ExprNode {
public:
    explicit TextField(const FieldDescriptor& f) : ExprNode(ExprType::Text), field_(f) {}
    void text(const EvalContext& c, std::string& out) const override {
        // A 'C' field is copied raw, all width bytes including trailing blanks, straight from the
        // record; other text fields are decoded by fieldText.
        if (field_.type == 'C') out.append(reinterpret_cast<const char*>(c.record + field_.offset), field_.width);
        else {
            std::string value;
            fieldText(*c.header, field_, c.record, value);
            out += value;
        }
    }
    const FieldDescriptor* plainField() const override { return &field_; }

private:
    FieldDescriptor field_;
};

class NumberField : public ExprNode {
public:
    explicit NumberField(const FieldDescriptor& f) : ExprNode(ExprType::Number), field_(f) {}
    double number(const EvalContext& c) const override {
        // 'N' and 'F' fields hold digits, so at most 31 bytes are copied into a zeroed buffer that
        // always stays NUL-terminated for readNumber; other numeric types are turned into text by
        // fieldText first.
        if (field_.type == 'N' || field_.type == 'F') {
            char digits[32] = {};
            std::memcpy(digits, c.record + field_.offset, std::min<size_t>(field_.width, sizeof digits - 1));
            return readNumber(digits);
        }
        std::string value;
        fieldText(*c.header, field_, c.record, value);
        return readNumber(value);
    }
    const FieldDescriptor* plainField() const override { return &field_; }

private:
    FieldDescriptor field_;
};

class DateField : public ExprNode {
public:
    explicit DateField(const FieldDescriptor& f) : ExprNode(ExprType::Date), field_(f) {}
    int64_t date(const EvalContext& c) const override {
        const auto ymd = parseStoredDate(fieldBytes(field_, c.record));
        // A blank or unparsable stored date gives 0, the blank date.
        return ymd ? julianDay(*ymd) : 0;
    }
    const FieldDescriptor* plainField() const override { return &field_; }

private:
    FieldDescriptor field_;
};

class LogicalField : public ExprNode {
public:
    explicit LogicalField(const FieldDescriptor& f) : ExprNode(ExprType::Logical), field_(f) {}
    bool logical(const EvalContext& c) const override { return logicalValue(fieldBytes(field_, c.record)); }
    const FieldDescriptor* plainField() const override { return &field_; }

private:
    FieldDescriptor field_;
};

// --- literals --------------------------------------------------------------------

class TextLiteral : public ExprNode {
public:
    explicit TextLiteral(std::string v) : ExprNode(ExprType::Text), value_(std::move(v)) {}
    // Comparison::rangeOn reads this to take a key bound from the literal.
    const std::string& value() const { return value_; }
    void text(const EvalContext&, std::string& out) const override { out += value_; }

private:
    std::string value_;
};

class NumberLiteral : public ExprNode {
public:
    explicit NumberLiteral(double v) : ExprNode(ExprType::Number), value_(v) {}
    double number(const EvalContext&) const override { return value_; }

private:
    double value_;
};

class LogicalLiteral : public ExprNode {
public:
    explicit LogicalLiteral(bool v) : ExprNode(ExprType::Logical), value_(v) {}
    bool logical(const EvalContext&) const override { return value_; }

private:
    bool value_;
};

// --- operators -------------------------------------------------------------------

class Concat : public ExprNode {
public:
    Concat(NodePtr a, NodePtr b, bool moveBlanks) : ExprNode(ExprType::Text), a_(std::move(a)), b_(std::move(b)), moveBlanks_(moveBlanks) {}
    // With "-" the left text's blanks move to the end, so the result no longer starts with the
    // field's fixed-width value; only "+" reports a leading field, found by recursing into the
    // left operand.
    const FieldDescriptor* plainLead() const { return moveBlanks_ ? nullptr : leadingField(*a_); }
    void text(const EvalContext& c, std::string& out) const override {
        if (!moveBlanks_) {
            a_->text(c, out);
            b_->text(c, out);
            return;
        }
        // "-" keeps the left text's trailing blanks, but after the right text.
        const size_t start = out.size();
        a_->text(c, out);
        // Example: a gives "AB  " and b gives "CD": kept is 2, blanks is 2, out is cut to "AB",
        // then "CD" and two blanks are added, giving "ABCD  ".
        const size_t kept = rightTrimmed(std::string_view(out).substr(start)).size();
        const size_t blanks = out.size() - start - kept;
        out.resize(start + kept);
        b_->text(c, out);
        out.append(blanks, ' ');
    }

private:
    NodePtr a_, b_;
    bool moveBlanks_;
};

class Arithmetic : public ExprNode {
public:
    Arithmetic(BinaryOp op, NodePtr a, NodePtr b) : ExprNode(ExprType::Number), op_(op), a_(std::move(a)), b_(std::move(b)) {}
    double number(const EvalContext& c) const override {
        const double x = a_->number(c), y = b_->number(c);
        switch (op_) {
        case BinaryOp::Add: return x + y;
        case BinaryOp::Subtract: return x - y;
        case BinaryOp::Multiply: return x * y;
        // Division or modulo by zero gives 0 rather than an infinity or NaN.
        case BinaryOp::Divide: return y == 0 ? 0 : x / y;
        case BinaryOp::Modulo: return y == 0 ? 0 : std::fmod(x, y);
        }
        // Only reached if op_ holds a value outside the enum.
        return 0;
    }

private:
    BinaryOp op_;
    NodePtr a_, b_;
};

class DateShift : public ExprNode {  // date + days, date - days
public:
    DateShift(NodePtr date, NodePtr days, int sign) : ExprNode(ExprType::Date), date_(std::move(date)), days_(std::move(days)), sign_(sign) {}
    // A date moved outside the calendar (1 January 1 to 31 December 9999) is blank.
    int64_t date(const EvalContext& c) const override {
        const int64_t d = date_->date(c);
        const double days = days_->number(c);
        // A blank date stays blank. A non-finite count or one beyond 4e6 days also gives blank
        // before rounding, since the whole calendar spans about 3.65 million days.
        if (d == 0 || !std::isfinite(days) || std::fabs(days) > 4e6) return 0;
        // Example: d = 2451545 and days = 1.6 rounds to 2, giving 2451547, or 2451543 with sign
        // -1. llround sends halves away from zero.
        const int64_t moved = d + sign_ * static_cast<int64_t>(std::llround(days));
        return moved < julianDay({1, 1, 1}) || moved > julianDay({9999, 12, 31}) ? 0 : moved;
    }

private:
    NodePtr date_, days_;
    int sign_;
};

class DateDifference : public ExprNode {
public:
    DateDifference(NodePtr a, NodePtr b) : ExprNode(ExprType::Number), a_(std::move(a)), b_(std::move(b)) {}
    // A blank operand counts as day 0, so the result then equals the other date's day number,
    // negated if that date is on the right.
    double number(const EvalContext& c) const override { return static_cast<double>(a_->date(c) - b_->date(c)); }

private:
    NodePtr a_, b_;
};

class Negate : public ExprNode {
public:
    explicit Negate(NodePtr a) : ExprNode(ExprType::Number), a_(std::move(a)) {}
    double number(const EvalContext& c) const override { return -a_->number(c); }

private:
    NodePtr a_;
};

// Gives 0 for a match and non-zero otherwise for the equality operators, and -1, 0 or 1 for
// ordering. "==" compares every byte, trailing blanks included. With exact set, "=" and "#" ignore
// trailing blanks on both sides.
int compareText(std::string_view a, std::string_view b, CompareOp op, bool exact) {
    if (op == CompareOp::ExactEqual) return a == b ? 0 : 1;
    if (op == CompareOp::Equal || op == CompareOp::NotEqual) {
        if (exact) return rightTrimmed(a) == rightTrimmed(b) ? 0 : 1;
        // The left text matches when it begins with the right one.
        return a.substr(0, b.size()) == b && a.size() >= b.size() ? 0 : 1;
    }
    // Ordering pads the shorter text with blanks.
    const size_t n = std::max(a.size(), b.size());
    // Bytes compare as unsigned, so code-page characters above 127 sort after ASCII. Example: "A"
    // against "AB" compares ' ' with 'B' and gives -1.
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

class Comparison : public ExprNode {
public:
    Comparison(CompareOp op, NodePtr a, NodePtr b) : ExprNode(ExprType::Logical), op_(op), a_(std::move(a)), b_(std::move(b)) {}
    bool logical(const EvalContext& c) const override {
        // order follows the sign convention of compareText and threeWay: negative means a is below
        // b.
        int order = 0;
        switch (a_->type()) {
        case ExprType::Text:
            // The mutable buffers are reused on every call to save allocations, so this const
            // getter still writes to the node.
            left_.clear();
            right_.clear();
            a_->text(c, left_);
            b_->text(c, right_);
            order = compareText(left_, right_, op_, c.exact);
            break;
        // A NaN on either side makes both tests in threeWay fail, giving 0.
        case ExprType::Number: order = threeWay(a_->number(c), b_->number(c)); break;
        case ExprType::Date: order = threeWay(a_->date(c), b_->date(c)); break;
        // Logical values only ever give 0 or 1; comparison() admits only "=", "==" and "#" for
        // them, so the sign never matters.
        case ExprType::Logical: order = a_->logical(c) == b_->logical(c) ? 0 : 1; break;
        }
        switch (op_) {
        case CompareOp::Equal:
        case CompareOp::ExactEqual: return order == 0;
        case CompareOp::NotEqual: return order != 0;
        case CompareOp::Less: return order < 0;
        case CompareOp::LessEqual: return order <= 0;
        case CompareOp::Greater: return order > 0;
        case CompareOp::GreaterEqual: return order >= 0;
        }
        return false;
    }

    // field >= "text" and the like give a bound; so does the mirror image.
    FieldRange rangeOn(const FieldDescriptor& field) const {
        // Accepts "field op literal" and "literal op field". The second form is mirrored, so "M"
        // <= NAME is read as NAME >= "M" and gives low "M".
        const ExprNode* fieldSide = a_.get();
        const ExprNode* literalSide = b_.get();
        CompareOp op = op_;
        if (!isField(*fieldSide, field)) {
            std::swap(fieldSide, literalSide);
            op = mirrored(op);
        }
        const auto* literal = dynamic_cast<const TextLiteral*>(literalSide);
        // Only a text literal gives a bound; a computed text or a non-'C' field gives none.
        if (!isField(*fieldSide, field) || !literal) return {};
        // The bound is cut to the field width, since no field value is longer.
        const std::string bound = literal->value().substr(0, field.width);
        FieldRange range;
        // "=" and "==" set both bounds, so the field must begin with the literal. "#" sets
        // neither.
        if (op == CompareOp::Greater || op == CompareOp::GreaterEqual || op == CompareOp::Equal ||
            op == CompareOp::ExactEqual)
            range.low = bound;
        if (op == CompareOp::Less || op == CompareOp::LessEqual || op == CompareOp::Equal ||
            op == CompareOp::ExactEqual)
            range.high = bound;
        return range;
    }

private:
    static bool isField(const ExprNode& node, const FieldDescriptor& field) {
        const FieldDescriptor* f = node.plainField();
        // Fields are matched by offset, and only a 'C' field read alone counts.
        return f && f->offset == field.offset && f->type == 'C';
    }
    // "=", "==" and "#" read the same either way round, so they pass through unchanged.
    static CompareOp mirrored(CompareOp op) {
        switch (op) {
        case CompareOp::Less: return CompareOp::Greater;
        case CompareOp::LessEqual: return CompareOp::GreaterEqual;
        case CompareOp::Greater: return CompareOp::Less;
        case CompareOp::GreaterEqual: return CompareOp::LessEqual;
        default: return op;
        }
    }
    template <typename T>
    static int threeWay(T x, T y) { return x < y ? -1 : (y < x ? 1 : 0); }
    // The operands always share a type, which the comparison() factory checks.
    CompareOp op_;
    NodePtr a_, b_;
    mutable std::string left_, right_;
};

class Contains : public ExprNode {
public:
    // Built for the "$" operator: true when the needle's text occurs anywhere in the haystack's
    // text.
    Contains(NodePtr needle, NodePtr haystack) : ExprNode(ExprType::Logical), needle_(std::move(needle)), haystack_(std::move(haystack)) {}
    bool logical(const EvalContext& c) const override {
        needleText_.clear();
        haystackText_.clear();
        needle_->text(c, needleText_);
        haystack_->text(c, haystackText_);
        // An empty text is found nowhere, so an empty key word matches no task.
        return !needleText_.empty() && haystackText_.find(needleText_) != std::string::npos;
    }

private:
    NodePtr needle_, haystack_;
    mutable std::string needleText_, haystackText_;
};

class Junction : public ExprNode {
public:
    Junction(bool isAnd, NodePtr a, NodePtr b) : ExprNode(ExprType::Logical), and_(isAnd), a_(std::move(a)), b_(std::move(b)) {}
    // Both sides of .AND. must hold, so either side's bound holds; the tighter is kept.
    FieldRange rangeOn(const FieldDescriptor& field) const {
        // Under .OR. either side may hold alone, so neither side's bound applies to every accepted
        // record.
        if (!and_) return {};
        FieldRange a = fieldRange(*a_, field), b = fieldRange(*b_, field);
        // The larger low is kept. Example: "B" and "BC" keep "BC".
        if (!a.low || (b.low && *b.low > *a.low)) a.low = b.low;
        // A high is replaced only when a has none, or both have the same length and b's is
        // smaller; e.g. "M" and "K" keep "K", but "M" and "KZ" keep "M".
        if (b.high && (!a.high || (b.high->size() == a.high->size() && *b.high < *a.high))) a.high = b.high;
        return a;
    }
    bool logical(const EvalContext& c) const override {
        // The right side is evaluated only when the left does not decide the result.
        return and_ ? a_->logical(c) && b_->logical(c) : a_->logical(c) || b_->logical(c);
    }

private:
    bool and_;
    NodePtr a_, b_;
};

class Not : public ExprNode {
public:
    explicit Not(NodePtr a) : ExprNode(ExprType::Logical), a_(std::move(a)) {}
    bool logical(const EvalContext& c) const override { return !a_->logical(c); }

private:
    NodePtr a_;
};

// --- functions -------------------------------------------------------------------

// A function whose result is computed by a small lambda over its evaluated arguments.
template <typename Result>
class Function : public ExprNode {
public:
    using Body = std::function<Result(const EvalContext&, const NodeList&)>;
    // Only the getter matching Result calls body_; the other three throw, just as the base getters
    // do.
    Function(ExprType type, NodeList args, Body body) : ExprNode(type), args_(std::move(args)), body_(std::move(body)) {}

    void text(const EvalContext& c, std::string& out) const override {
        if constexpr (std::is_same_v<Result, std::string>) out += body_(c, args_);
        else notOfType(ExprType::Text);
    }
    double number(const EvalContext& c) const override {
        if constexpr (std::is_same_v<Result, double>) return body_(c, args_);
        else notOfType(ExprType::Number);
    }
    int64_t date(const EvalContext& c) const override {
        if constexpr (std::is_same_v<Result, int64_t>) return body_(c, args_);
        else notOfType(ExprType::Date);
    }
    bool logical(const EvalContext& c) const override {
        if constexpr (std::is_same_v<Result, bool>) return body_(c, args_);
        else notOfType(ExprType::Logical);
    }

private:
    NodeList args_;
    Body body_;
};

// Upper- or lower-cases in place, in the table's code page; cheap enough to run for
// every key of an index.
class CaseChange : public ExprNode {
public:
    // The table is held by reference, not copied, so it must outlive the node.
    CaseChange(NodePtr a, const CaseTable& table) : ExprNode(ExprType::Text), a_(std::move(a)), table_(table) {}
    void text(const EvalContext& c, std::string& out) const override {
        const size_t start = out.size();
        a_->text(c, out);
        // Only the bytes appended by the argument are mapped; text already in out before start is
        // left as it was.
        for (size_t i = start; i < out.size(); ++i) out[i] = static_cast<char>(table_[static_cast<uint8_t>(out[i])]);
    }

private:
    NodePtr a_;
    const CaseTable& table_;
};

std::string strText(double value, int width, int decimals) {
    auto text = formatNumber(value, width, decimals);
    // When formatNumber gives no text, the result is width asterisks, e.g. "***" for width 3; a
    // negative width gives an empty text.
    return text ? *text : std::string(static_cast<size_t>(std::max(width, 0)), '*');
}

// A missing or non-finite argument gives the fallback. Other values are clamped to ±1e6 so the int
// cast stays in range, and they truncate toward zero: 2.9 gives 2, -2.9 gives -2.
int wholeArgument(const NodeList& args, size_t i, const EvalContext& c, int fallback) {
    if (i >= args.size()) return fallback;
    const double v = args[i]->number(c);
    return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1e6, 1e6)) : fallback;
}

// Positions are 1-based; a start below 1 counts as 1, and a length past the end is cut by substr.
// Example: ("HELLO", 2, 3) gives "ELL", and ("HELLO", 0, 3) gives "HEL".
std::string substring(const std::string& s, int start, int length) {
    if (start < 1) start = 1;
    if (length <= 0 || static_cast<size_t>(start) > s.size()) return {};
    return s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length));
}

using Args = NodeList;

void arity(const std::string& name, const Args& args, size_t least, size_t most) {
    if (args.size() < least || args.size() > most)
        typeError("Wrong number of arguments to " + name + "()");
}

template <typename Result>
NodePtr make(ExprType type, Args args, typename Function<Result>::Body body) {
    return std::make_unique<Function<Result>>(type, std::move(args), std::move(body));
}

}  // namespace

// Only 'C' fields count, so a 'V' field or any other node gives nullptr.
const FieldDescriptor* leadingField(const ExprNode& root) {
    if (const auto* concat = dynamic_cast<const Concat*>(&root)) return concat->plainLead();
    const FieldDescriptor* f = root.plainField();
    return f && f->type == 'C' ? f : nullptr;
}

// Only .AND./.OR. junctions and comparisons yield bounds; .NOT., function calls and everything
// else give an empty range.
FieldRange fieldRange(const ExprNode& root, const FieldDescriptor& field) {
    if (const auto* junction = dynamic_cast<const Junction*>(&root)) return junction->rangeOn(field);
    if (const auto* comparison = dynamic_cast<const Comparison*>(&root)) return comparison->rangeOn(field);
    return {};
}

const char* typeName(ExprType type) {
    switch (type) {
    case ExprType::Text: return "character";
    case ExprType::Number: return "numeric";
    case ExprType::Date: return "date";
    case ExprType::Logical: return "logical";
    }
    return "?";
}

// Each node class overrides only the getter for its own type, so reaching one of these means the
// wrong getter was asked for.
void ExprNode::text(const EvalContext&, std::string&) const { notOfType(ExprType::Text); }
double ExprNode::number(const EvalContext&) const { notOfType(ExprType::Number); }
int64_t ExprNode::date(const EvalContext&) const { notOfType(ExprType::Date); }
bool ExprNode::logical(const EvalContext&) const { notOfType(ExprType::Logical); }

// 'V' reads as text and 'I', 'Y', 'N' and 'F' read as numbers. 'B' is accepted only when 8 bytes
// wide; other widths, and all unlisted types, fall through to the error.
NodePtr fieldNode(const FieldDescriptor& f) {
    switch (f.type) {
    case 'C':
    case 'V': return std::make_unique<TextField>(f);
    case 'N':
    case 'F':
    case 'I':
    case 'Y': return std::make_unique<NumberField>(f);
    case 'B':
        if (f.width == 8) return std::make_unique<NumberField>(f);
        break;
    case 'D': return std::make_unique<DateField>(f);
    case 'L': return std::make_unique<LogicalField>(f);
    }
    typeError("The field " + f.name + " cannot be used in an expression");
}

NodePtr textLiteral(std::string value) { return std::make_unique<TextLiteral>(std::move(value)); }
NodePtr numberLiteral(double value) { return std::make_unique<NumberLiteral>(value); }
NodePtr logicalLiteral(bool value) { return std::make_unique<LogicalLiteral>(value); }

// Text ± text becomes a Concat, where "-" moves blanks. Date ± number and number + date become a
// DateShift, and date - date a DateDifference. Any other pairing must be two numbers, so number -
// date or text * text throws.
NodePtr arithmetic(BinaryOp op, NodePtr a, NodePtr b) {
    const ExprType x = a->type(), y = b->type();
    if (op == BinaryOp::Add || op == BinaryOp::Subtract) {
        if (x == ExprType::Text && y == ExprType::Text)
            return std::make_unique<Concat>(std::move(a), std::move(b), op == BinaryOp::Subtract);
        if (x == ExprType::Date && y == ExprType::Number)
            return std::make_unique<DateShift>(std::move(a), std::move(b), op == BinaryOp::Add ? 1 : -1);
        if (op == BinaryOp::Add && x == ExprType::Number && y == ExprType::Date)
            return std::make_unique<DateShift>(std::move(b), std::move(a), 1);
        if (op == BinaryOp::Subtract && x == ExprType::Date && y == ExprType::Date)
            return std::make_unique<DateDifference>(std::move(a), std::move(b));
    }
    if (x != ExprType::Number || y != ExprType::Number)
        typeError(std::string("Operator type mismatch: ") + typeName(x) + " and " + typeName(y));
    return std::make_unique<Arithmetic>(op, std::move(a), std::move(b));
}

NodePtr negate(NodePtr a) {
    require(*a, ExprType::Number, "Unary minus");
    return std::make_unique<Negate>(std::move(a));
}

// Both sides must have the same type, and logical values allow only "=", "==" and "#".
NodePtr comparison(CompareOp op, NodePtr a, NodePtr b) {
    if (a->type() != b->type())
        typeError(std::string("Cannot compare ") + typeName(a->type()) + " with " + typeName(b->type()));
    if (a->type() == ExprType::Logical && op != CompareOp::Equal && op != CompareOp::ExactEqual && op != CompareOp::NotEqual)
        typeError("Logical values can only be compared for equality");
    return std::make_unique<Comparison>(op, std::move(a), std::move(b));
}

NodePtr contains(NodePtr needle, NodePtr haystack) {
    require(*needle, ExprType::Text, "$");
    require(*haystack, ExprType::Text, "$");
    return std::make_unique<Contains>(std::move(needle), std::move(haystack));
}

NodePtr logicalAnd(NodePtr a, NodePtr b) {
    require(*a, ExprType::Logical, ".AND.");
    require(*b, ExprType::Logical, ".AND.");
    return std::make_unique<Junction>(true, std::move(a), std::move(b));
}

NodePtr logicalOr(NodePtr a, NodePtr b) {
    require(*a, ExprType::Logical, ".OR.");
    require(*b, ExprType::Logical, ".OR.");
    return std::make_unique<Junction>(false, std::move(a), std::move(b));
}

NodePtr logicalNot(NodePtr a) {
    require(*a, ExprType::Logical, ".NOT.");
    return std::make_unique<Not>(std::move(a));
}

// A number shows as STR(n, 10, 0) would show it, a blank date goes to formatDate as nullopt, and a
// logical value shows as ".T." or ".F.".
void anyAsText(const ExprNode& node, const EvalContext& c, std::string& out) {
    switch (node.type()) {
    case ExprType::Text: node.text(c, out); break;
    case ExprType::Number: out += strText(node.number(c), 10, 0); break;
    case ExprType::Date: {
        const int64_t d = node.date(c);
        out += formatDate(d ? std::optional<Ymd>(fromJulianDay(d)) : std::nullopt, c.dateFormat, c.century);
        break;
    }
    case ExprType::Logical: out += node.logical(c) ? ".T." : ".F."; break;
    }
}

// The name must already be upper case, as matching is exact. Each branch checks the argument count
// before argument types.
NodePtr functionCall(const std::string& name, NodeList args, uint8_t codePageMark) {
    using T = ExprType;
    // Types are checked only for arguments that are present, so STR(x) checks only x; a list
    // shorter than the arguments leaves the rest unchecked.
    auto needs = [&](std::initializer_list<T> types) {
        size_t i = 0;
        for (T type : types) {
            if (i < args.size()) require(*args[i], type, name + "()");
            ++i;
        }
    };
    if (name == "UPPER" || name == "LOWER") {
        arity(name, args, 1, 1);
        needs({T::Text});
        return std::make_unique<CaseChange>(
            std::move(args[0]), name == "UPPER" ? upperCaseTable(codePageMark) : lowerCaseTable(codePageMark));
    }
    if (name == "LTRIM" || name == "RTRIM" || name == "TRIM" || name == "ALLTRIM") {
        arity(name, args, 1, 1);
        needs({T::Text});
        const bool left = name == "LTRIM" || name == "ALLTRIM", right = name != "LTRIM";
        return make<std::string>(T::Text, std::move(args), [left, right](const EvalContext& c, const Args& a) {
            std::string s = evaluatedText(*a[0], c);
            // On an all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, erasing
            // everything. Example "  A  ": TRIM gives "  A", LTRIM gives "A  ", ALLTRIM gives "A".
            if (right) s.erase(s.find_last_not_of(' ') + 1);
            // The min keeps the erase in range when no non-blank is found.
            if (left) s.erase(0, std::min(s.size(), s.find_first_not_of(' ')));
            return s;
        });
    }
    if (name == "STR") {
        arity(name, args, 1, 3);
        needs({T::Number, T::Number, T::Number});
        return make<std::string>(T::Text, std::move(args), [](const EvalContext& c, const Args& a) {
            // Width defaults to 10 and is held to 1..255. Decimals default to 0 and are held to at
            // most width - 2; e.g. STR(x, 5, 4) uses 3 decimals.
            const int width = std::clamp(wholeArgument(a, 1, c, 10), 1, 255);
            const int decimals = std::clamp(wholeArgument(a, 2, c, 0), 0, std::max(0, width - 2));
            return strText(a[0]->number(c), width, decimals);
        });
    }
    if (name == "VAL") {
        arity(name, args, 1, 1);
        needs({T::Text});
        return make<double>(T::Number, std::move(args), [](const EvalContext& c, const Args& a) {
            return readNumber(evaluatedText(*a[0], c));
        });
    }
    if (name == "DTOS" || name == "DTOC") {
        arity(name, args, 1, 1);
        needs({T::Date});
        const bool stored = name == "DTOS";
        return make<std::string>(T::Text, std::move(args), [stored](const EvalContext& c, const Args& a) {
            const int64_t d = a[0]->date(c);
            // DTOS gives the 8-character stored form, or 8 blanks for a blank date; DTOC follows
            // the context's date format and century setting.
            if (stored) return d ? storedDate(fromJulianDay(d)) : std::string(8, ' ');
            return formatDate(d ? std::optional<Ymd>(fromJulianDay(d)) : std::nullopt, c.dateFormat, c.century);
        });
    }
    if (name == "CTOD") {
        arity(name, args, 1, 1);
        needs({T::Text});
        return make<int64_t>(T::Date, std::move(args), [](const EvalContext& c, const Args& a) -> int64_t {
            // Text that parseDateText or parseStoredDate rejects gives 0, the blank date.
            const auto stored = parseDateText(evaluatedText(*a[0], c), c.dateFormat, c.currentYear);
            const auto ymd = stored ? parseStoredDate(*stored) : std::nullopt;
            return ymd ? julianDay(*ymd) : 0;
        });
    }
    if (name == "SUBSTR" || name == "LEFT" || name == "RIGHT") {
        // SUBSTR takes 2 or 3 arguments, LEFT and RIGHT exactly 2.
        arity(name, args, name == "SUBSTR" ? 2 : 2, name == "SUBSTR" ? 3 : 2);
        needs({T::Text, T::Number, T::Number});
        const int kind = name == "SUBSTR" ? 0 : name == "LEFT" ? 1 : 2;
        return make<std::string>(T::Text, std::move(args), [kind](const EvalContext& c, const Args& a) {
            const std::string s = evaluatedText(*a[0], c);
            const int n = wholeArgument(a, 1, c, 0);
            if (kind == 1) return substring(s, 1, n);
            // RIGHT with n at or past the length gives the whole text; e.g. RIGHT("HELLO", 3)
            // gives "LLO".
            if (kind == 2) return n <= 0 ? std::string() : s.substr(s.size() - std::min(s.size(), static_cast<size_t>(n)));
            // Without a length, SUBSTR uses the text's full length, which substr cuts to what
            // remains after the start.
            return substring(s, n, wholeArgument(a, 2, c, static_cast<int>(s.size())));
        });
    }
    if (name == "IIF") {
        arity(name, args, 3, 3);
        // Only the condition's type is checked here; the two branches need only match each other.
        // Each call evaluates the condition and then just the chosen branch.
        needs({T::Logical});
        if (args[1]->type() != args[2]->type()) typeError("IIF() needs two results of the same type");
        const T type = args[1]->type();
        switch (type) {
        case T::Text:
            return make<std::string>(type, std::move(args), [](const EvalContext& c, const Args& a) {
                return evaluatedText(*a[a[0]->logical(c) ? 1 : 2], c);
            });
        case T::Number:
            return make<double>(type, std::move(args), [](const EvalContext& c, const Args& a) {
                return a[a[0]->logical(c) ? 1 : 2]->number(c);
            });
        case T::Date:
            return make<int64_t>(type, std::move(args), [](const EvalContext& c, const Args& a) {
                return a[a[0]->logical(c) ? 1 : 2]->date(c);
            });
        case T::Logical:
            return make<bool>(type, std::move(args), [](const EvalContext& c, const Args& a) {
                return a[a[0]->logical(c) ? 1 : 2]->logical(c);
            });
        }
    }
    if (name == "EMPTY") {
        arity(name, args, 1, 1);
        // Takes any type: all-blank text, zero, the blank date and .F. all count as empty.
        return make<bool>(T::Logical, std::move(args), [](const EvalContext& c, const Args& a) {
            switch (a[0]->type()) {
            case T::Text: return rightTrimmed(evaluatedText(*a[0], c)).empty();
            case T::Number: return a[0]->number(c) == 0;
            case T::Date: return a[0]->date(c) == 0;
            case T::Logical: return !a[0]->logical(c);
            }
            return true;
        });
    }
    if (name == "LEN") {
        arity(name, args, 1, 1);
        needs({T::Text});
        return make<double>(T::Number, std::move(args), [](const EvalContext& c, const Args& a) {
            // The length counts every byte, trailing blanks included.
            return static_cast<double>(evaluatedText(*a[0], c).size());
        });
    }
    if (name == "DELETED") {
        arity(name, args, 0, 0);
        return make<bool>(T::Logical, std::move(args), [](const EvalContext& c, const Args&) {
            // The record's first byte is its deletion flag.
            return c.record[0] == dbf::DeletedFlag;
        });
    }
    if (name == "RECNO") {
        arity(name, args, 0, 0);
        return make<double>(T::Number, std::move(args), [](const EvalContext& c, const Args&) {
            return static_cast<double>(c.recno);
        });
    }
    typeError("Unknown function " + name + "()");
}

}  // namespace xb
