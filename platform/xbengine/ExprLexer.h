#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace xb {

// The tokens of an xBase expression.
struct Token {
    enum Kind {
        End, Name, Number, String, LeftParen, RightParen, Comma,
        Plus, Minus, Star, Slash, Percent, Dollar,
        Equal, ExactEqual, NotEqual, Less, LessEqual, Greater, GreaterEqual,
        And, Or, Not, True, False,
    };
    Kind kind = End;
    std::string text;   // names (upper case), string contents, number text
    size_t position = 0;
};

// Splits expression text into tokens; throws XbError (BadArgument) on a character it
// does not know or a string that does not end.
std::vector<Token> tokenize(std::string_view text);

}  // namespace xb
