/*
 * Turns expression text into tokens, each with its kind, its text where it has one, and the offset
 * where it starts, closed by an End token at the text's length. Names and dotted words match
 * without regard to case; names are upper-cased, and AND, OR and NOT, with or without dots, become
 * operator tokens. A character that starts no token throws BadArgument naming its position counted
 * from 1. Numbers, quoted strings and one- or two-character operators are read by the single loop
 * in tokenize.
 */
#include "ExprLexer.h"

#include "XbError.h"

#include <cctype>

namespace xb {

namespace {

[[noreturn]] void syntaxError(std::string_view text, size_t at, const std::string& what) {
    throw XbError(ErrorCode::BadArgument,
                  what + " at position " + std::to_string(at + 1) + " of \"" + std::string(text) + "\"");
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// ".AND." and its kin; answers End when the dot starts none of them.
Token::Kind dottedWord(std::string_view text, size_t at, size_t& length) {
    // .Y. and .N. are read as true and false just like .T. and .F.
    static const std::pair<const char*, Token::Kind> words[] = {
        {".AND.", Token::And}, {".OR.", Token::Or}, {".NOT.", Token::Not}, {".T.", Token::True},
        {".F.", Token::False}, {".Y.", Token::True}, {".N.", Token::False},
    };
    for (const auto& [word, kind] : words) {
        const std::string_view w(word);
        // The size check keeps substr inside the text, and upper-casing the slice lets ".and."
        // match.
        if (text.size() - at >= w.size() && upper(text.substr(at, w.size())) == w) {
            length = w.size();
            return kind;
        }
    }
    return Token::End;
}

Token::Kind keyword(const std::string& name) {
    if (name == "AND") return Token::And;
    if (name == "OR") return Token::Or;
    if (name == "NOT") return Token::Not;
    return Token::Name;
}

}  // namespace

std::vector<Token> tokenize(std::string_view text) {
    std::vector<Token> tokens;
    size_t i = 0;
    // The token takes the position before i advances, so each token's position is its first
    // character.
    auto add = [&](Token::Kind kind, size_t length, std::string value = {}) {
        tokens.push_back({kind, std::move(value), i});
        i += length;
    };
    while (i < text.size()) {
        const char c = text[i];
        // '\0' stands in for no next character and matches no operator's second character.
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '.') {
            size_t length = 0;
            const Token::Kind kind = dottedWord(text, i, length);
            if (kind != Token::End) {
                add(kind, length);
            } else if (std::isdigit(static_cast<unsigned char>(next))) {
                size_t end = i + 1;
                while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
                add(Token::Number, end - i, std::string(text.substr(i, end - i)));
            } else {
                syntaxError(text, i, "Unexpected \".\"");
            }
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t end = i;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
            // A dot followed by a digit continues the number; ".AND." after a number does not.
            if (end + 1 < text.size() && text[end] == '.' && std::isdigit(static_cast<unsigned char>(text[end + 1]))) {
                ++end;
                while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
            }
            add(Token::Number, end - i, std::string(text.substr(i, end - i)));
        } else if (isNameStart(c)) {
            size_t end = i;
            while (end < text.size() && isNameChar(text[end])) ++end;
            std::string name = upper(text.substr(i, end - i));
            add(keyword(name), end - i, name);
        } else if (c == '"' || c == '\'' || c == '[') {
            // No escapes: a string ends at the first closer, which it cannot contain, and the
            // value drops both delimiters, so [it's] gives it's.
            const char close = c == '[' ? ']' : c;
            const size_t end = text.find(close, i + 1);
            if (end == std::string_view::npos) syntaxError(text, i, "Unterminated string");
            add(Token::String, end - i + 1, std::string(text.substr(i + 1, end - i - 1)));
        } else if (c == '=' && next == '=') {
            add(Token::ExactEqual, 2);
        } else if ((c == '<' && next == '=') || (c == '=' && next == '<')) {
            add(Token::LessEqual, 2);
        } else if ((c == '>' && next == '=') || (c == '=' && next == '>')) {
            add(Token::GreaterEqual, 2);
        } else if ((c == '<' && next == '>') || (c == '!' && next == '=')) {
            add(Token::NotEqual, 2);
        } else {
            switch (c) {
            case '(': add(Token::LeftParen, 1); break;
            case ')': add(Token::RightParen, 1); break;
            case ',': add(Token::Comma, 1); break;
            case '+': add(Token::Plus, 1); break;
            case '-': add(Token::Minus, 1); break;
            case '*': add(Token::Star, 1); break;
            case '/': add(Token::Slash, 1); break;
            case '%': add(Token::Percent, 1); break;
            case '$': add(Token::Dollar, 1); break;
            case '=': add(Token::Equal, 1); break;
            // '#' is another spelling of not-equal, and '!' alone below is NOT.
            case '#': add(Token::NotEqual, 1); break;
            case '<': add(Token::Less, 1); break;
            case '>': add(Token::Greater, 1); break;
            case '!': add(Token::Not, 1); break;
            default: syntaxError(text, i, std::string("Unexpected \"") + c + "\"");
            }
        }
    }
    // The End token sits at the text's length, so an empty text yields just this one token.
    tokens.push_back({Token::End, {}, text.size()});
    return tokens;
}

}  // namespace xb
