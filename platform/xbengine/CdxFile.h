#pragma once

#include "CdxTag.h"
#include "MappedFile.h"
#include "PosixFile.h"

#include <memory>
#include <string>
#include <vector>

namespace xb {

// A compound index file: the tag directory and its tags, all in one mapped file.
class CdxFile {
public:
    // Opens an existing file; throws XbError (DamagedIndex) for a damaged directory or header.
    // soleUser: no other program can change the file while it is open.
    CdxFile(const std::string& path, bool writable, bool soleUser);
    ~CdxFile();
    CdxFile(const CdxFile&) = delete;
    CdxFile& operator=(const CdxFile&) = delete;

    // Writes a new file holding no tags.
    static void createEmpty(const std::string& path);

    const std::string& path() const { return file_.path(); }
    bool writable() const { return file_.writable(); }
    bool soleUser() const { return soleUser_; }
    const std::vector<std::unique_ptr<CdxTag>>& tags() const { return tags_; }
    CdxTag* tag(const std::string& name) const;  // any case

    // A new, empty tag (replacing one of the same name) ready to be built.
    CdxTag& addTag(const std::string& name, const std::string& key, const std::string& forText, bool descending,
                   uint32_t keyLength);

    // Bytes [offset, offset + length) of the file; throws when they are not inside it.
    const uint8_t* at(uint64_t offset, uint32_t length) const;
    // The same bytes, to be changed: while changes are recorded, their pages are saved
    // first so that undoChanges can put them back.
    uint8_t* change(uint64_t offset, uint32_t length);
    uint64_t size() const { return end_; }
    // Room for bytes at the end of the file, zeroed; answers its offset.
    uint32_t allocate(uint32_t bytes);
    // Syncs what changed since the last sync, if anything.
    void sync();
    // Gives back the room reserved for growth, then syncs.
    void close();

    // The stamp of the table this index was built for (0 for none).
    uint32_t tableStamp() const;
    void setTableStamp(uint32_t stamp);
    uint8_t keyRules() const;
    void setKeyRules(uint8_t rules);

    // Changes from beginChanges on are kept by keepChanges or undone by undoChanges,
    // so that the keys of one record change in every tag or in none.
    void beginChanges();
    void keepChanges();
    void undoChanges();

private:
    void readDirectory();
    void writeDirectory();

    PosixFile file_;
    std::unique_ptr<MappedFile> map_;
    uint64_t end_ = 0;      // end of the pages in use; the mapping may reserve more
    bool grown_ = false;
    bool soleUser_;
    std::unique_ptr<CdxTag> directory_;
    std::vector<std::unique_ptr<CdxTag>> tags_;
    bool unsynced_ = false;
    bool recording_ = false;
    uint64_t endAtBegin_ = 0;
    // The pages saved since beginChanges: a change touches a few, so they are found by
    // a scan, and the buffers keep their room from one change to the next.
    std::vector<uint64_t> savedOffsets_;
    std::vector<uint8_t> savedBytes_;
};

}  // namespace xb
