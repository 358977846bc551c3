#pragma once

#include "DateCodec.h"
#include "DbfHeader.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace xb {

enum class ExprType { Text, Number, Date, Logical };

const char* typeName(ExprType type);

// What an expression is evaluated against: one record and the settings that change
// results.
struct EvalContext {
    const DbfHeader* header = nullptr;
    const uint8_t* record = nullptr;  // deletion flag first
    uint32_t recno = 0;
    bool exact = false;
    DateFormat dateFormat = DateFormat::American;
    bool century = false;
    int currentYear = 2000;
};

// One node of a compiled expression. Its type is fixed when it is compiled, and only
// the evaluation of that type is ever asked of it. Dates are Julian day numbers, 0 for
// the blank date. Text is appended to out.
class ExprNode {
public:
    explicit ExprNode(ExprType type) : type_(type) {}
    virtual ~ExprNode() = default;
    ExprType type() const { return type_; }

    virtual void text(const EvalContext& context, std::string& out) const;
    virtual double number(const EvalContext& context) const;
    virtual int64_t date(const EvalContext& context) const;
    virtual bool logical(const EvalContext& context) const;
    // The field this node reads when it is nothing but a field, else nullptr.
    virtual const FieldDescriptor* plainField() const { return nullptr; }

private:
    ExprType type_;
};

using NodePtr = std::unique_ptr<ExprNode>;
using NodeList = std::vector<NodePtr>;

NodePtr fieldNode(const FieldDescriptor& field);  // throws for fields no expression can read
NodePtr textLiteral(std::string value);
NodePtr numberLiteral(double value);
NodePtr logicalLiteral(bool value);

enum class BinaryOp { Add, Subtract, Multiply, Divide, Modulo };
NodePtr arithmetic(BinaryOp op, NodePtr left, NodePtr right);  // checks the operand types
NodePtr negate(NodePtr operand);

enum class CompareOp { Equal, ExactEqual, NotEqual, Less, LessEqual, Greater, GreaterEqual };
NodePtr comparison(CompareOp op, NodePtr left, NodePtr right);
NodePtr contains(NodePtr needle, NodePtr haystack);
NodePtr logicalAnd(NodePtr left, NodePtr right);
NodePtr logicalOr(NodePtr left, NodePtr right);
NodePtr logicalNot(NodePtr operand);

// A function call by its upper-case name; throws for an unknown function or arguments
// of the wrong number or type. UPPER and LOWER follow the table's code page.
NodePtr functionCall(const std::string& name, NodeList arguments, uint8_t codePageMark);

// Bounds that a logical expression puts on one character field: every record it
// accepts has the field begin at or above low and at or below high (each compared over
// its own length). Found in comparisons of the field with a text joined by .AND.; the
// bounds may accept more records than the expression, never fewer.
struct FieldRange {
    std::optional<std::string> low, high;
};
FieldRange fieldRange(const ExprNode& root, const FieldDescriptor& field);

// The character field a text expression's value begins with, if it is built that way
// (the field alone, or the field + more).
const FieldDescriptor* leadingField(const ExprNode& root);

// Text of any value, as xb_EvalString shows it.
void anyAsText(const ExprNode& node, const EvalContext& context, std::string& out);

}  // namespace xb
