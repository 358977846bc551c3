/*
 * Compiles xBase expression text into a tree of nodes that Expression evaluates per record. The
 * Parser tokenizes the whole text first, then makes one recursive-descent pass over the tokens
 * with one method per precedence level. Each level calls the next tighter one and loops to build
 * left-associative chains. Field names are resolved against the table header here, and calls
 * receive its code page, so the tree is bound to that table. Bad syntax, over-long or over-deep
 * text, or an unknown field stops compilation with an XbError.
 */
#include "Expression.h"

#include "ExprLexer.h"
#include "NumberText.h"
#include "XbError.h"

#include <cstdlib>
#include <strings.h>

namespace xb {

namespace {

// Parentheses, calls and prefix operators nest the descent, and operator chains deepen
// the tree that evaluation walks: both are bounded, so that no text can exhaust the stack.
constexpr int MaxNesting = 100;
// Limiting the token count also limits how long a chain such as a+b+c+... can grow, since the
// chain loops add nodes without recursing.
constexpr size_t MaxTokens = 8192;

// Recursive descent over the token list, from the loosest binding operator down:
// .OR., .AND., .NOT., comparisons and $, + and -, * / %, unary minus, primaries.
class Parser {
public:
    Parser(std::string_view text, const DbfHeader& header) : text_(text), header_(header), tokens_(tokenize(text)) {
        if (tokens_.size() > MaxTokens)
            throw XbError(ErrorCode::BadArgument, "The expression is too long: more than " +
                                                      std::to_string(MaxTokens) + " words and signs");
    }

    NodePtr parse() {
        NodePtr root = orExpr();
        if (peek().kind != Token::End) fail("Unexpected text");
        return root;
    }

private:
    // Counts one nesting level while it lives, and the destructor undoes it even when parsing
    // throws. Parentheses and call arguments re-enter through orExpr and notExpr, so each costs a
    // level.
    class Nested {
    public:
        explicit Nested(Parser& parser) : parser_(parser) {
            if (++parser_.depth_ > MaxNesting)
                parser_.fail("The expression nests more than " + std::to_string(MaxNesting) + " levels deep");
        }
        ~Nested() { --parser_.depth_; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;

    private:
        Parser& parser_;
    };

    // Indexes unchecked, so the list is expected to end in an End token. No method accepts End, so
    // pos_ never passes it.
    const Token& peek() const { return tokens_[pos_]; }
    bool accept(Token::Kind kind) {
        if (peek().kind != kind) return false;
        ++pos_;
        return true;
    }
    void expect(Token::Kind kind, const char* what) {
        if (!accept(kind)) fail(std::string("Expected ") + what);
    }
    [[noreturn]] void fail(const std::string& what) const {
        throw XbError(ErrorCode::BadArgument, what + " at position " + std::to_string(peek().position + 1) +
                                                  " of \"" + std::string(text_) + "\"");
    }

    NodePtr orExpr() {
        NodePtr left = andExpr();
        while (accept(Token::Or)) left = logicalOr(std::move(left), andExpr());
        return left;
    }

    NodePtr andExpr() {
        NodePtr left = notExpr();
        while (accept(Token::And)) left = logicalAnd(std::move(left), notExpr());
        return left;
    }

    NodePtr notExpr() {
        Nested nested(*this);
        // .NOT. binds looser than comparisons, so ".NOT. a = b" negates the whole comparison.
        if (accept(Token::Not)) return logicalNot(notExpr());
        return comparisonExpr();
    }

    // Comparisons and $ chain left to right at one level: "a = b = c" becomes comparison(Equal,
    // comparison(Equal, a, b), c).
    NodePtr comparisonExpr() {
        NodePtr left = additive();
        while (true) {
            const Token::Kind kind = peek().kind;
            if (kind == Token::Dollar) {
                ++pos_;
                left = contains(std::move(left), additive());
                continue;
            }
            CompareOp op;
            switch (kind) {
            case Token::Equal: op = CompareOp::Equal; break;
            case Token::ExactEqual: op = CompareOp::ExactEqual; break;
            case Token::NotEqual: op = CompareOp::NotEqual; break;
            case Token::Less: op = CompareOp::Less; break;
            case Token::LessEqual: op = CompareOp::LessEqual; break;
            case Token::Greater: op = CompareOp::Greater; break;
            case Token::GreaterEqual: op = CompareOp::GreaterEqual; break;
            // Any other token ends the chain unconsumed, leaving it to a looser level or to
            // parse's end check.
            default: return left;
            }
            ++pos_;
            left = comparison(op, std::move(left), additive());
        }
    }

    NodePtr additive() {
        NodePtr left = multiplicative();
        while (true) {
            if (accept(Token::Plus)) left = arithmetic(BinaryOp::Add, std::move(left), multiplicative());
            else if (accept(Token::Minus)) left = arithmetic(BinaryOp::Subtract, std::move(left), multiplicative());
            else return left;
        }
    }

    NodePtr multiplicative() {
        NodePtr left = unary();
        while (true) {
            if (accept(Token::Star)) left = arithmetic(BinaryOp::Multiply, std::move(left), unary());
            else if (accept(Token::Slash)) left = arithmetic(BinaryOp::Divide, std::move(left), unary());
            else if (accept(Token::Percent)) left = arithmetic(BinaryOp::Modulo, std::move(left), unary());
            else return left;
        }
    }

    NodePtr unary() {
        Nested nested(*this);
        // Minus nests, so "--3" is negate(negate(3)); unary plus adds no node.
        if (accept(Token::Minus)) return negate(unary());
        if (accept(Token::Plus)) return unary();
        return primary();
    }

    NodePtr primary() {
        const Token token = peek();
        switch (token.kind) {
        case Token::Number: ++pos_; return numberLiteral(readNumber(token.text));
        case Token::String: ++pos_; return textLiteral(token.text);
        case Token::True: ++pos_; return logicalLiteral(true);
        case Token::False: ++pos_; return logicalLiteral(false);
        case Token::LeftParen: {
            ++pos_;
            NodePtr inner = orExpr();
            expect(Token::RightParen, "\")\"");
            return inner;
        }
        case Token::Name: {
            ++pos_;
            if (accept(Token::LeftParen)) return call(token.text);
            return field(token.text);
        }
        default: fail("Expected a value");
        }
    }

    NodePtr call(const std::string& name) {
        NodeList args;
        // "f()" closes at once; otherwise arguments are full expressions separated by commas.
        if (!accept(Token::RightParen)) {
            do args.push_back(orExpr());
            while (accept(Token::Comma));
            expect(Token::RightParen, "\")\"");
        }
        return functionCall(name, std::move(args), header_.codePage);
    }

    // A name longer than a table's ten characters may be a long name whose stored form is
    // its first ten characters.
    NodePtr field(const std::string& name) {
        // Matching ignores case and skips the type '0' field. For a name of ten characters or
        // fewer, both candidates are the same.
        for (const std::string& candidate : {name, name.substr(0, 10)})
            for (const auto& f : header_.fields)
                if (f.type != '0' && ::strcasecmp(f.name.c_str(), candidate.c_str()) == 0) return fieldNode(f);
        throw XbError(ErrorCode::UnknownField, "Unknown field " + name + " in \"" + std::string(text_) + "\"");
    }

    std::string_view text_;
    const DbfHeader& header_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace

std::unique_ptr<Expression> Expression::compile(std::string_view text, const DbfHeader& header) {
    Parser parser(text, header);
    NodePtr root = parser.parse();
    // Keeps its own copy of the text, since the view passed in may not outlive this call.
    return std::unique_ptr<Expression>(new Expression(std::string(text), std::move(root)));
}

}  // namespace xb
