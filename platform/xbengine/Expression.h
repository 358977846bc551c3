#pragma once

#include "DbfHeader.h"
#include "ExprNodes.h"

#include <memory>
#include <string>
#include <string_view>

namespace xb {

// An xBase expression compiled once against a table's fields and evaluated per record.
class Expression {
public:
    // Throws XbError (BadArgument) naming what is wrong: a syntax error, an unknown field
    // or function, or operands of the wrong types.
    static std::unique_ptr<Expression> compile(std::string_view text, const DbfHeader& header);

    const std::string& text() const { return text_; }
    ExprType type() const { return root_->type(); }
    const ExprNode& root() const { return *root_; }

    void text(const EvalContext& context, std::string& out) const { root_->text(context, out); }
    double number(const EvalContext& context) const { return root_->number(context); }
    int64_t date(const EvalContext& context) const { return root_->date(context); }
    bool logical(const EvalContext& context) const { return root_->logical(context); }

private:
    Expression(std::string text, NodePtr root) : text_(std::move(text)), root_(std::move(root)) {}
    std::string text_;
    NodePtr root_;
};

}  // namespace xb
