/*
 * Reads, through the engine's current table, where one tag's header, root and leaf pages lie, and
 * writes single fields of a page into a byte copy of the index file so tests can damage it by
 * hand. The sibling, count and header fields are little-endian, while the child pointer is written
 * big-endian.
 */
#include "TagPages.h"

#include "ByteOrder.h"
#include "CdxFile.h"
#include "CdxLayout.h"
#include "Engine.h"
#include "xbengine.h"

TagPages tagPages(const char* name) {
    xb::CdxTag& tag = *xb::Engine::instance().current().orders().order(xb_TagArea(name));
    TagPages pages;
    pages.keyLength = tag.keyLength();
    pages.header = tag.headerOffset();
    pages.root = xb::readLE32(tag.file().at(tag.headerOffset(), xb::cdx::HeaderSize) + xb::cdx::RootOffset);
    // Walking every key in order gives each key's leaf. A leaf is recorded only when it differs
    // from the last one recorded, so consecutive keys on one leaf add one entry.
    for (xb::TagPosition p = tag.first(); p.valid(); tag.next(p))
        if (pages.leaves.empty() || pages.leaves.back() != p.leaf) pages.leaves.push_back(p.leaf);
    return pages;
}

void setLeafSibling(std::vector<uint8_t>& cdx, uint32_t page, bool right, uint32_t to) {
    xb::writeLE32(cdx.data() + page + (right ? xb::cdx::RightSiblingOffset : xb::cdx::LeftSiblingOffset), to);
}

void setKeyCount(std::vector<uint8_t>& cdx, uint32_t page, uint16_t count) {
    xb::writeLE16(cdx.data() + page + xb::cdx::KeyCountOffset, count);
}

void setFirstChild(std::vector<uint8_t>& cdx, const TagPages& pages, uint32_t page, uint32_t to) {
    // The child pointer is taken to sit after the first entry's key and four more bytes.
    xb::writeBE32(cdx.data() + page + xb::cdx::InteriorEntries + pages.keyLength + 4, to);
}
