// Memo texts: writing, rewriting and packing, checked against the FPT file's blocks.

#include "TableBuilder.h"
#include "xbengine.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// With a 512-byte header and 64-byte blocks, the first data block is block 8 (512 / 64). The block
// size matches the one EngineTest::SetUp sets.
constexpr uint64_t kHeader = 512;
constexpr uint64_t kBlock = 64;

class Memos : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        createTable(table(), taskFields());
    }
    std::string table() const { return dir.file("QUILL.DBF"); }
    std::string memoFile() const { return dir.file("QUILL.FPT"); }
    static void setNote(const std::string& text) {
        ASSERT_EQ(xb_Replace("NOTE", XB_REPLACE_MEMO, text.c_str()), 1) << xb_ErrorText();
    }
    // Returns the memo pointer as bare digits with padding removed, or "" when the record has no
    // memo.
    static std::string pointer() {
        std::string digits = xb_GetTrimString("NOTE");
        return digits.erase(0, digits.find_first_not_of(' '));
    }
};

// A record's note is never written over: until the record is saved it must stay as it
// was, so that an edit given up or cut short leaves it whole.
TEST_F(Memos, EachTextGoesToNewBlocksAndTheOldOneStaysWhole) {
    xb_AppendBlank();
    // 8 header bytes plus 50 text bytes make 58, which fits one 64-byte block, so the text goes to
    // block 8.
    setNote(std::string(50, 'a'));  // 8 + 50 bytes: one block
    EXPECT_EQ(pointer(), "8");
    EXPECT_EQ(fileSize(memoFile()), kHeader + kBlock);
    ASSERT_EQ(xb_Commit(), 1) << xb_ErrorText();

    setNote("short");  // would fit the old block, but goes after it
    EXPECT_EQ(pointer(), "9");
    EXPECT_EQ(fileSize(memoFile()), kHeader + 2 * kBlock);
    const auto bytes = readBytes(memoFile());
    // Block 8 still holds its 50 'a's, from byte 520 to 569, after its 8-byte block header.
    EXPECT_EQ(std::string(bytes.begin() + kHeader + 8, bytes.begin() + kHeader + 58), std::string(50, 'a'));

    // 8 + 100 = 108 bytes needs two blocks, 10 and 11, so the file grows to 512 + 4 * 64 = 768
    // bytes.
    setNote(std::string(100, 'b'));  // two blocks, again at the end
    EXPECT_EQ(pointer(), "10");
    EXPECT_EQ(fileSize(memoFile()), kHeader + 4 * kBlock);
    xb_GoTop();
    EXPECT_EQ(memoText("NOTE"), std::string(100, 'b'));

    // An empty text clears the pointer, and GetMemo then returns null.
    setNote("");
    EXPECT_EQ(pointer(), "");
    EXPECT_EQ(xb_GetMemo("NOTE", 0), nullptr);
}

TEST_F(Memos, PackKeepsTheLiveTextsAndDropsDeadBlocks) {
    const std::string texts[] = {std::string(200, 'x'), "gone", "caf\xe9\r\nline two", std::string(70000, 'y')};
    for (const auto& text : texts) {
        appendTask({"", "", "t", "", false, ""});
        setNote("s");
        // Each record first gets "s", which is then left dead. Record 2's text is deleted along
        // with its record, so pack must drop both.
        setNote(text + "!");  // outgrows its block and leaves it dead
    }
    xb_Go(2);
    xb_Delete();
    ASSERT_EQ(xb_Pack(), 1) << xb_ErrorText();
    closeEverything();

    ASSERT_NE(xb_Use(table().c_str(), "", XB_EXCLUSIVE, 2), 0);
    std::vector<std::string> kept;
    for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) kept.push_back(memoText("NOTE"));
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0], texts[0] + "!");
    EXPECT_EQ(kept[1], texts[2] + "!");
    EXPECT_EQ(kept[2], texts[3] + "!");
    uint64_t blocks = 0;
    // Each kept text takes ceil((8 + size) / 64) blocks: for example, 201 bytes need 4 blocks and
    // 70001 bytes need 1094.
    for (const auto& text : kept) blocks += (8 + text.size() + kBlock - 1) / kBlock;
    EXPECT_EQ(fileSize(memoFile()), kHeader + blocks * kBlock);
    const auto header = readBytes(memoFile());
    // The first four header bytes are the next free block in big-endian order. Multiplied by 64,
    // this must equal the file size, so no free space is left past the last text.
    const uint32_t nextFree = header[0] << 24 | header[1] << 16 | header[2] << 8 | header[3];
    EXPECT_EQ(nextFree * kBlock, fileSize(memoFile()));
}

TEST_F(Memos, BlockSizeComesFromTheSettingWhenTheFileIsMade) {
    const std::pair<int, int> cases[] = {{64, 64}, {1, 512}, {100, 100}};
    for (auto [setting, bytes] : cases) {
        SCOPED_TRACE(setting);
        xb_SetMemoBlockSize(setting);
        const std::string path = dir.file("B" + std::to_string(setting) + ".DBF");
        createTable(path, {{"M", "M", 10, 0}});
        xb_AppendBlank();
        xb_Replace("M", XB_REPLACE_MEMO, "hello");
        xb_Close();
        const auto fpt = readBytes(dir.file("B" + std::to_string(setting) + ".FPT"));
        // Bytes 6 and 7 hold the block size in big-endian order. The file length must be a whole
        // number of blocks.
        EXPECT_EQ(fpt[6] << 8 | fpt[7], bytes);
        EXPECT_EQ(fpt.size() % static_cast<size_t>(bytes), 0u);
        xb_Use(path.c_str(), "", XB_READONLY, 2);
        EXPECT_EQ(memoText("M"), "hello");
        xb_Close();
    }
    // A setting of 0 is refused: the call returns 0 and sets an error.
    EXPECT_EQ(xb_SetMemoBlockSize(0), 0);
    EXPECT_NE(xb_Error(), 0);
}

TEST_F(Memos, AMemoWrittenForTheEmptyRecordAtTheEndIsKeptOnlyInItsImage) {
    // In an empty table GoBottom lands on the end position, and the memo is stored only in that
    // position's record image.
    xb_GoBottom();
    ASSERT_EQ(xb_Eof(), 1);
    setNote("for a record still to come");
    std::string image(static_cast<size_t>(xb_RecSize()), '\0');
    xb_GetRecord(image.data());
    xb_AppendBlank();
    // Copying the image into the appended record carries the memo pointer with it. A count of 1
    // shows that writing the memo added no record.
    xb_PutRecord(image.data());
    xb_GoTop();
    EXPECT_EQ(xb_RecCount(), 1);
    EXPECT_EQ(memoText("NOTE"), "for a record still to come");
}

}  // namespace
