// Damaged stored help: each is refused with an error, leaves the list empty and is
// read without touching a byte past its end (the bytes end where an unreadable page
// begins, so a read past them would fault).

#include "FormHelp.h"
#include "GuardedBytes.h"
#include "HelpBytes.h"
#include "Popuphlp.h"
#include "StoredFormHelp.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using helptest::Bytes;
using helptest::readHelpData;

// names is how many help names the bytes are read against; some cases hold more entries than that.
struct DamagedCase {
    const char* name;
    int names;
    Bytes bytes;
};

// Each case ends early or carries a count or length the bytes cannot hold, as its name says.
const DamagedCase kDamagedHelpData[] = {
    {"no bytes at all", 1, {}},
    {"half a count", 1, {0x01}},
    {"a negative count", 1, {0xFF, 0xFF}},
    {"the most negative count", 1, {0x00, 0x80}},
    {"more entries than names", 1, {0x02, 0x00, 0x00, 0x00}},
    {"a count with no entries after it", 2, {0x02, 0x00}},
    {"a present mark and nothing more", 1, {0x01, 0x00, 0x01}},
    {"half the reserved field", 1, {0x01, 0x00, 0x01, 0x00}},
    {"no text length", 1, {0x01, 0x00, 0x01, 0x00, 0x00}},
    {"a text length one past the end", 1, {0x01, 0x00, 0x01, 0x00, 0x00, 0x03, 0x00, 'H', 'i'}},
    {"the largest text length", 1, {0x01, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xFF, 'H', 'i', 0x00, 0x01, 0, 0, 0, 0}},
    {"a text of 300 bytes cut short", 1, [] {
         // Seven header bytes then 299 filler bytes, fewer than its text length asks for.
         Bytes b{0x01, 0x00, 0x01, 0x00, 0x00, 0x2D, 0x01};
         b.resize(b.size() + 299, 'x');
         return b;
     }()},
    {"no flag", 1, {0x01, 0x00, 0x01, 0x00, 0x00, 0x03, 0x00, 'H', 'i', 0x00}},
    {"three bytes of the context number", 1, {0x01, 0x00, 0x01, 0x00, 0x00, 0x03, 0x00, 'H', 'i', 0x00, 0x01, 0, 0, 0}},
    {"the second record cut", 2,
     {0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0, 0, 0, 0, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01}},
};

TEST(DamagedHelpData, RefusedAndTheListLeftEmpty) {
    for (const DamagedCase& c : kDamagedHelpData) {
        // Each case is refused twice: by the helper, and by a help list read from guarded bytes.
        EXPECT_THROW(readHelpData(c.bytes, c.names), help::EHelpDataError) << c.name;
        help::TPopupHelpText text;
        // The list starts with one entry per name, so an empty list afterwards shows the refusal
        // cleared what was there.
        for (int i = 0; i < c.names; ++i) text.Add("N", helptest::record("kept?"));
        const GuardedBytes guarded(c.bytes);
        help::HelpReadStream stream(guarded.Span());
        EXPECT_THROW(text.ReadHelpData(stream), help::EHelpDataError) << c.name;
        EXPECT_EQ(text.Count(), 0) << c.name;
    }
}

// The stored help of a small window, and its parts' offsets.
Bytes smallStoredHelp() {
    // Two names: "Ok" with a record and "Gap" with none.
    help::StoredFormHelp stored;
    stored.HelpText.Add("Ok", helptest::record("Click"));
    stored.HelpText.Add("Gap");
    return help::WriteStoredFormHelp(stored);
}
// 2 bytes of count, then 3 and 4 for "Ok" and "Gap", each name one length byte ahead of its
// characters; b[2] is the first of those length bytes.
constexpr size_t kHelpDataSizeAt = 2 + 3 + 4;  // after the count and the names "Ok" and "Gap"

void putLE(Bytes& b, size_t at, uint32_t v, int width) {
    // Writes v's lowest width bytes, least significant first; putLE(b, 0, 0xFFFF, 2) sets b[0] and
    // b[1] to 0xFF.
    for (int i = 0; i < width; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

struct StoredDamage {
    const char* name;
    void (*damage)(Bytes&);
};

// Each damage alters one part of smallStoredHelp's bytes: the name count at 0, the first name's
// length at 2, the help data size at 9, the record count 4 bytes after it, or the wrap width in
// the last two bytes.
const StoredDamage kDamagedStoredHelp[] = {
    {"a negative name count", [](Bytes& b) { putLE(b, 0, 0xFFFF, 2); }},
    {"more names than bytes", [](Bytes& b) { putLE(b, 0, 0x7FFF, 2); }},
    {"a name longer than what is left", [](Bytes& b) { b[2] = 0xFF; }},
    {"a help data size past the end", [](Bytes& b) { putLE(b, kHelpDataSizeAt, 0xFFFFFFFF, 4); }},
    {"a help data size one too small", [](Bytes& b) { putLE(b, kHelpDataSizeAt, b[kHelpDataSizeAt] - 1u, 4); }},
    {"a help data size one too large", [](Bytes& b) { putLE(b, kHelpDataSizeAt, b[kHelpDataSizeAt] + 1u, 4); }},
    {"more records than names", [](Bytes& b) { putLE(b, kHelpDataSizeAt + 4, 3, 2); }},
    {"no wrap width", [](Bytes& b) { b.resize(b.size() - 2); }},
    {"a byte after the wrap width", [](Bytes& b) { b.push_back(0); }},
};

TEST(DamagedStoredHelp, EachDamageIsRefused) {
    // The undamaged bytes read without error, so each refusal below comes from its damage alone.
    ASSERT_NO_THROW(help::ReadStoredFormHelp(GuardedBytes(smallStoredHelp()).Span()));
    for (const StoredDamage& c : kDamagedStoredHelp) {
        Bytes bytes = smallStoredHelp();
        c.damage(bytes);
        const GuardedBytes guarded(bytes);
        EXPECT_THROW(help::ReadStoredFormHelp(guarded.Span()), help::EHelpDataError) << c.name;
    }
}

TEST(DamagedStoredHelp, EveryCutOfAWindowsTextsIsRefused) {
    QFile file(":/help/TTaskEditor.qhelp");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    const Bytes whole(all.begin(), all.end());
    // Every length from 0 up to one short of the whole resource must be refused.
    for (size_t length = 0; length < whole.size(); ++length) {
        const GuardedBytes guarded(Bytes(whole.begin(), whole.begin() + static_cast<long>(length)));
        EXPECT_THROW(help::ReadStoredFormHelp(guarded.Span()), help::EHelpDataError) << length;
    }
}

TEST(DamagedStoredHelp, AWindowWithoutTextsLeavesTheComponentEmpty) {
    TPopupHelp component;
    // A known window fills the component first, so the empty list after the failed load shows the
    // old texts were dropped.
    help::LoadFormHelp(component, "TTaskEditor");
    ASSERT_GT(component.HelpText().Count(), 0);
    EXPECT_THROW(help::LoadFormHelp(component, "TNoSuchWindow"), help::EHelpDataError);
    EXPECT_EQ(component.HelpText().Count(), 0);
}

}  // namespace
