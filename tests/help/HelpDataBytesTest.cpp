// The HelpData value in bytes: what the writer puts down for each kind of entry, and
// that the reader gives back the same list.

#include "HelpBytes.h"

#include <gtest/gtest.h>

namespace {

using helptest::Bytes;
using helptest::helpDataOf;
using helptest::readHelpData;
using helptest::record;

// Count, then per entry: present, reserved, text length, text, flag, context number.
struct BytesCase {
    // Entries are read from outside in: an empty outer optional means the entry has no record, and
    // an empty inner one means a record without text.
    const char* name;
    std::vector<std::optional<std::optional<std::string>>> entries;  // none: no record
    Bytes bytes;
};

// Trace of "Hi": count 01 00, present 01, reserved 00 00, length 03 00 (two characters plus NUL),
// 48 69 00, flag 01, context 00 00 00 00, 15 bytes in all. An entry without a record is the single
// byte 00.
const BytesCase kCases[] = {
    {"the worked example", {std::optional<std::string>("Hi")},
     {0x01, 0x00, 0x01, 0x00, 0x00, 0x03, 0x00, 0x48, 0x69, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}},
    {"an empty list", {}, {0x00, 0x00}},
    {"a record without text", {std::optional<std::string>()},
     {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}},
    {"an empty text keeps its NUL", {std::optional<std::string>("")},
     {0x01, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}},
    {"an entry without a record", {std::nullopt}, {0x01, 0x00, 0x00}},
    {"a CR LF line break", {std::optional<std::string>("a\r\nb")},
     {0x01, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 'a', 0x0D, 0x0A, 'b', 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}},
    {"a Windows-1252 byte", {std::optional<std::string>("\x80")},
     {0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x00, 0x80, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}},
    {"records and gaps in order",
     {std::optional<std::string>("A"), std::nullopt, std::optional<std::string>()},
     {0x03, 0x00, 0x01, 0x00, 0x00, 0x02, 0x00, 'A', 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}},
};

// Names entries N0, N1, and so on. The names never reach the bytes, so any names would do.
help::TPopupHelpText listOf(const BytesCase& c) {
    help::TPopupHelpText text;
    for (size_t i = 0; i < c.entries.size(); ++i)
        text.Add("N" + std::to_string(i), c.entries[i] ? record(*c.entries[i]) : nullptr);
    return text;
}

TEST(HelpDataBytes, WrittenAsTheTableSays) {
    for (const BytesCase& c : kCases) EXPECT_EQ(helpDataOf(listOf(c)), c.bytes) << c.name;
}

// Reads with exactly as many names as entries, checks each record and its text, then writes again
// to confirm that reading loses nothing.
TEST(HelpDataBytes, ReadBackAsWritten) {
    for (const BytesCase& c : kCases) {
        const auto text = readHelpData(c.bytes, static_cast<int>(c.entries.size()));
        ASSERT_EQ(text.Count(), static_cast<int>(c.entries.size())) << c.name;
        for (int i = 0; i < text.Count(); ++i) {
            const auto& expected = c.entries[static_cast<size_t>(i)];
            ASSERT_EQ(text.Record(i) != nullptr, expected.has_value()) << c.name << " entry " << i;
            if (expected) {
                EXPECT_EQ(text.Record(i)->Text, *expected) << c.name << " entry " << i;
            }
        }
        EXPECT_EQ(helpDataOf(text), c.bytes) << c.name;
    }
}

// Texts up to and past the 256 bytes at which the reader changes how it holds them.
TEST(HelpDataBytes, TextsOfEveryLengthRoundTrip) {
    // The lengths straddle 256, where the reader changes how it holds a text, and go up to 65534,
    // whose stored length of 65535 is the largest that fits in 16 bits.
    for (size_t length : {1u, 254u, 255u, 256u, 257u, 300u, 4096u, 65534u}) {
        std::string text(length, 'x');
        for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
        help::TPopupHelpText list;
        list.Add("N0", record(text));
        const Bytes bytes = helpDataOf(list);
        // The expected size is 2 for the count, plus 1 for the present mark, plus 9 for reserved
        // (2), length (2), flag (1) and context (4), plus the text and its NUL.
        ASSERT_EQ(bytes.size(), 2 + 1 + 9 + length + 1) << length;
        // The length field is little-endian at offsets 5 and 6 and counts the NUL.
        EXPECT_EQ(bytes[5] | bytes[6] << 8, static_cast<int>(length + 1)) << length;
        EXPECT_EQ(bytes[7 + length], 0) << length;
        const auto back = readHelpData(bytes, 1);
        EXPECT_EQ(back.Record(0)->Text, text) << length;
        EXPECT_EQ(helpDataOf(back), bytes) << length;
    }
}

// Non-default values must survive a round trip. Reserved 0xBEEF is stored as EF BE. Context -1004
// is 0xFFFFFC14 in two's complement, stored as 14 FC FF FF.
TEST(HelpDataBytes, ReservedFlagAndContextNumberAreCarried) {
    help::TPopupHelpText list;
    auto r = record("Hi");
    r->Reserved = 0xBEEF;
    r->Flag = 0x7F;
    r->ContextId = -1004;
    list.Add("N0", std::move(r));
    const Bytes bytes = helpDataOf(list);
    EXPECT_EQ(bytes, (Bytes{0x01, 0x00, 0x01, 0xEF, 0xBE, 0x03, 0x00, 'H', 'i', 0x00, 0x7F, 0x14, 0xFC, 0xFF, 0xFF}));
    const auto back = readHelpData(bytes, 1);
    EXPECT_EQ(back.Record(0)->Reserved, 0xBEEF);
    EXPECT_EQ(back.Record(0)->Flag, 0x7F);
    EXPECT_EQ(back.Record(0)->ContextId, -1004);
}

// The present mark is 0xFF here, not 01; only 00 means no record.
TEST(HelpDataBytes, AnyPresentMarkButZeroIsARecord) {
    const auto text = readHelpData({0x01, 0x00, 0xFF, 0x00, 0x00, 0x02, 0x00, 'A', 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}, 1);
    ASSERT_NE(text.Record(0), nullptr);
    EXPECT_EQ(text.Record(0)->Text, "A");
}

// The first case declares four bytes, 'A' NUL 'B' NUL, and the text stops at the first NUL. The
// second declares two bytes with no NUL, giving "AB". Its flag is still read from the byte right
// after, so the reader skips the declared length and does not search for a NUL.
TEST(HelpDataBytes, TheTextEndsAtItsFirstNul) {
    const auto inner = readHelpData({0x01, 0x00, 0x01, 0x00, 0x00, 0x04, 0x00, 'A', 0x00, 'B', 0x00, 0x01, 0, 0, 0, 0}, 1);
    EXPECT_EQ(inner.Record(0)->Text, "A");
    const auto unterminated = readHelpData({0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x00, 'A', 'B', 0x01, 0, 0, 0, 0}, 1);
    EXPECT_EQ(unterminated.Record(0)->Text, "AB");
    EXPECT_EQ(unterminated.Record(0)->Flag, 1);
}

// The count says one record, but the list has three names. Entries past the count stay without a
// record.
TEST(HelpDataBytes, FewerRecordsThanNamesLeaveTheRestWithout) {
    const auto text = readHelpData({0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}, 3);
    ASSERT_EQ(text.Count(), 3);
    EXPECT_NE(text.Record(0), nullptr);
    EXPECT_EQ(text.Record(1), nullptr);
    EXPECT_EQ(text.Record(2), nullptr);
}

// A count above 32767 throws. Exactly 32767 entries without records gives 2 bytes of count plus
// one present byte each. A 65535-byte text would need a length of 65536, which does not fit in 16
// bits, so it also throws.
TEST(HelpDataBytes, TooManyNamesOrTooLongATextCannotBeWritten) {
    help::TPopupHelpText many;
    for (int i = 0; i <= 32767; ++i) many.Add("N");
    EXPECT_THROW(helpDataOf(many), std::range_error);
    many.Clear();
    for (int i = 0; i < 32767; ++i) many.Add("N");
    EXPECT_EQ(helpDataOf(many).size(), 2u + 32767u);

    help::TPopupHelpText longText;
    longText.Add("N0", record(std::string(65535, 'x')));
    EXPECT_THROW(helpDataOf(longText), std::range_error);
}

// Assignment drops the target's old entries, keeps entries without a record as null, and gives
// each copied record its own storage. The copy constructor must give the same bytes as the source.
TEST(HelpText, AssigningCopiesEveryRecord) {
    help::TPopupHelpText source;
    source.Add("A", record("first"));
    source.Add("B");
    source.Add("C", record(std::nullopt));
    help::TPopupHelpText copy;
    copy.Add("old", record("gone"));
    copy = source;
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.Name(1), "B");
    EXPECT_EQ(copy.Record(1), nullptr);
    ASSERT_NE(copy.Record(0), source.Record(0));
    *copy.Record(0)->Text = "changed";
    EXPECT_EQ(source.Record(0)->Text, "first");
    EXPECT_EQ(helpDataOf(help::TPopupHelpText(source)), helpDataOf(source));
}

// SetRecord accepts only indexes from 0 to Count() - 1; anything else throws std::out_of_range.
TEST(HelpText, ARecordForAMissingEntryIsAnIndexError) {
    help::TPopupHelpText text;
    text.Add("A");
    EXPECT_THROW(text.SetRecord(1, record("x")), std::out_of_range);
    EXPECT_THROW(text.SetRecord(-1, record("x")), std::out_of_range);
}

}  // namespace
