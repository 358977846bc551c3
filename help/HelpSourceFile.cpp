/*
 * Parses the editable help source line by line into a StoredFormHelp. Each line is trimmed and
 * sent by its first word to a handler, and quoted lines that follow a text are joined onto the
 * last entry's text. SourceReader keeps the result, the line number for messages and whether the
 * previous line was part of a text. Settings always apply to the most recently added entry, and
 * the first error throws EHelpSourceError, so no partial result is returned.
 */
#include "HelpSourceFile.h"

#include "Cp1252.h"

#include <charconv>

namespace help {

namespace {

constexpr std::string_view kBlanks = " \t";

// Strips blanks and tabs from both ends, so " \tab " becomes "ab"; a line of only blanks gives an
// empty view.
std::string_view trimmed(std::string_view s) {
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

template <typename Number>
bool parseNumber(std::string_view text, Number& value, int base) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be consumed and must not be empty: "12x" and "" fail, as does a value
    // out of the range of Number; a leading '+' never parses, and a '-' parses only for signed
    // types.
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

char unescaped(char c) {
    switch (c) {
    case 'r': return '\r';
    case 'n': return '\n';
    case '"':
    case '\\': return c;
    // 0 marks an unknown escape; this works because none of the four accepted escapes maps to NUL.
    default: return 0;
    }
}

// Turns a line's text on the page into the stored text, one piece at a time.
class SourceReader {
public:
    StoredFormHelp Read(const std::string& source);

private:
    [[noreturn]] void fail(const std::string& message) const {
        throw EHelpSourceError("line " + std::to_string(line_) + ": " + message);
    }
    void readLine(std::string_view text);
    void readSetting(std::string_view keyword, std::string_view value);
    void startEntry(std::string_view name);
    void setContext(std::string_view value);
    void startText(std::string_view quoted);
    void continueText(std::string_view quoted);
    std::string unquote(std::string_view quoted) const;
    std::string storedText(const std::string& utf8) const;
    TPopupHelpData& currentRecord() const;

    StoredFormHelp help_;
    int line_ = 0;
    bool afterText_ = false;  // the previous line was part of the current entry's text
};

StoredFormHelp SourceReader::Read(const std::string& source) {
    size_t start = 0;
    while (start < source.size()) {
        size_t end = source.find('\n', start);
        if (end == std::string::npos) end = source.size();
        std::string_view text(source.data() + start, end - start);
        // A trailing CR is dropped so CRLF sources read the same as LF ones; a final newline adds
        // no extra empty line, since start then equals the size.
        if (text.ends_with('\r')) text.remove_suffix(1);
        ++line_;
        readLine(text);
        start = end + 1;
    }
    return std::move(help_);
}

void SourceReader::readLine(std::string_view text) {
    const std::string_view content = trimmed(text);
    // Quoted lines are tested before afterText_ is reset, so a run of them stays joined; any other
    // line, even a blank or a comment, ends the run, and a quoted line after that fails.
    if (content.starts_with('"')) {
        if (!afterText_) fail("a quoted line that does not follow an entry's text");
        continueText(content);
        return;
    }
    afterText_ = false;
    if (content.empty() || content.starts_with('#')) return;
    const size_t blank = content.find_first_of(kBlanks);
    const std::string_view keyword = content.substr(0, blank);
    // The keyword runs up to the first blank or tab, and the value is the trimmed rest; "entry"
    // alone gives an empty name.
    readSetting(keyword, blank == std::string_view::npos ? std::string_view{} : trimmed(content.substr(blank)));
}

void SourceReader::readSetting(std::string_view keyword, std::string_view value) {
    if (keyword == "entry") return startEntry(value);
    if (keyword == "context") return setContext(value);
    if (keyword == "text") return startText(value);
    if (keyword == "color") {
        // "$00FFFF80" is parsed as the hexadecimal digits after the '$'.
        if (!value.starts_with('$') || !parseNumber(value.substr(1), help_.Color, 16))
            fail("a colour is $ and eight hexadecimal digits");
        return;
    }
    if (keyword == "maxwidth") {
        if (!parseNumber(value, help_.MaxWidth, 10)) fail("a wrap width is a number from 0 to 65535");
        return;
    }
    fail("unknown keyword \"" + std::string(keyword) + "\"");
}

void SourceReader::startEntry(std::string_view name) {
    // The value is already trimmed, so only blanks inside the name fail, as in "entry a b".
    if (name.find_first_of(kBlanks) != std::string_view::npos) fail("a name without blanks");
    help_.HelpText.Add(std::string(name), std::make_unique<TPopupHelpData>());
}

TPopupHelpData& SourceReader::currentRecord() const {
    if (help_.HelpText.Count() == 0) fail("a setting of an entry before the first \"entry\" line");
    // The current record is always the last one added.
    return *help_.HelpText.Record(help_.HelpText.Count() - 1);
}

void SourceReader::setContext(std::string_view value) {
    TPopupHelpData& record = currentRecord();
    if (!parseNumber(value, record.ContextId, 10)) fail("a context number is a whole number");
}

void SourceReader::startText(std::string_view quoted) {
    TPopupHelpData& record = currentRecord();
    // Only the first text line of an entry goes here; its continuations go through continueText.
    if (record.Text) fail("a second text for the same entry");
    record.Text = storedText(unquote(quoted));
    afterText_ = true;
}

// Only reached while afterText_ is set, which startText sets only after giving the last record a
// Text, so the dereference has a value.
void SourceReader::continueText(std::string_view quoted) { *currentRecord().Text += storedText(unquote(quoted)); }

// Walks the characters after the opening quote, decoding escapes, so "a\"b" yields a"b; the
// closing quote must be the line's last character, and the line has already been trimmed of
// trailing blanks.
std::string SourceReader::unquote(std::string_view quoted) const {
    if (!quoted.starts_with('"')) fail("a text starts with a double quote");
    std::string text;
    for (size_t i = 1; i < quoted.size(); ++i) {
        const char c = quoted[i];
        if (c == '"') {
            if (i + 1 != quoted.size()) fail("something after the closing double quote");
            return text;
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        if (++i == quoted.size() || !unescaped(quoted[i])) fail("a backslash not followed by r, n, \" or \\");
        text += unescaped(quoted[i]);
    }
    // fail never returns, so this function needs no return here.
    fail("a text without its closing double quote");
}

std::string SourceReader::storedText(const std::string& utf8) const {
    const auto bytes = dataset::toCp1252(QString::fromUtf8(utf8));
    // Each quoted piece is converted on its own, so an error names the exact line that holds the
    // character.
    if (!bytes) fail("a character the Windows-1252 code page cannot hold");
    return *bytes;
}

}  // namespace

// A fresh reader per call means the line count and state start over for every source.
StoredFormHelp ReadHelpSource(const std::string& source) { return SourceReader().Read(source); }

}  // namespace help
