#pragma once

// The xBase engine: DBF tables with FPT memo files (and DBT memos read from dBase
// tables) in up to 255 numbered work areas.
//
// Every call except xb_Select, xb_WorkArea, xb_Use and xb_CreateNew acts on the
// selected work area. Texts returned stay valid until the next call. A call that fails
// answers 0 (or an empty text, or nil) and leaves the reason for xb_Error and
// xb_ErrorText; a call that succeeds clears it. One kind of news comes with success: a
// change that met damage in the table's own index (opened exclusively) is kept, the
// index marked to be built anew, and xb_Error answers XB_ERROR_DAMAGED_INDEX.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Open modes of xb_Use
#define XB_SHARED 0
#define XB_READONLY 1
#define XB_EXCLUSIVE 2

// Reasons of xb_Error a caller acts on
#define XB_ERROR_BAD_FILE 3           // a table or memo file is damaged where the call read it
#define XB_ERROR_RECORDS_LEFT_OUT 15  // the table opened without records its file does not hold whole
#define XB_ERROR_DAMAGED_INDEX 16     // an index is damaged: build it anew

// Value kinds of xb_Replace: what value points at
#define XB_REPLACE_DOUBLE 8        // a double
#define XB_REPLACE_LOGICAL 128     // one byte, nonzero for true
#define XB_REPLACE_TEXT 1024       // a text; cut at the field's width
#define XB_REPLACE_DATE_TEXT 1056  // a date text in the current date format
#define XB_REPLACE_MEMO 3072       // a text stored in the memo file

// Start and end
int xb_SetStringType(int type);  // answers the previous setting
int xb_ErrorLevel(int level);    // answers the previous setting
const char* xb_Version(void);    // characters 7-8 are the minor version
int xb_CloseAll(void);
int xb_Error(void);              // the reason the last call failed, 0 when it did not
const char* xb_ErrorText(void);

// Areas. xb_Use opens a table in the lowest free area, selects it and answers it
// (0 = failed); an empty alias means the file's base name. A table that opens although
// something was wrong leaves xb_Error nonzero and xb_ErrorText telling what, a line
// each: a file that ends inside its records opens with the whole ones
// (XB_ERROR_RECORDS_LEFT_OUT); whole records past the count of a table opened
// exclusively are taken back, a copy of the file as found kept beside it (the one
// record an append was writing when a run ended, the table still marked in use, is
// dropped instead); a damaged index is left out (see the indexes). xb_WorkArea answers
// the area known by alias (0 = none), or the selected area for nil. xb_Select answers
// the area selected before; area 0 selects the lowest free area.
int xb_Use(const char* path, const char* alias, int mode, int driver);
int xb_WorkArea(const char* alias);
int xb_Select(int area);
int xb_Close(void);

// Moving. Past the last record the area is at the end: xb_Eof is true and xb_RecNo is
// xb_RecCount() + 1. Moving back before the first record leaves it on the first one with
// xb_Bof true. With xb_SetDeleted on, moves pass over records marked deleted.
int xb_GoTop(void);
int xb_GoBottom(void);
int xb_Skip(long count);
int xb_Go(long recno);
int xb_Bof(void);
// Where the current record stands among those moves meet, 0 (the first) to 1 (the end),
// estimated from the controlling index (from the record number in natural order) at
// the same cost for any size; xb_GoPosition goes to the visible record about that far in.
double xb_Position(void);
int xb_GoPosition(double fraction);
// Where the area stands (its record and whether it is at the beginning or the end), to be
// put back after moving it elsewhere: putting it back reads that record again and moves
// nothing else, whatever the order and filter.
typedef struct {
    long recno;
    int bof;
    int eof;
} XB_PLACE;
int xb_GetPlace(XB_PLACE* place);
int xb_SetPlace(const XB_PLACE* place);
int xb_Eof(void);
long xb_RecNo(void);
long xb_RecCount(void);
int xb_Deleted(void);

// Records. The record image is the record without its deletion flag, xb_RecSize bytes.
int xb_RecSize(void);
int xb_GetRecord(char* image);
int xb_PutRecord(const char* image);
int xb_AppendBlank(void);        // the new record becomes current
int xb_Delete(void);
int xb_Rlock(long recno);        // waits up to the lock time-out; answers success
int xb_Unlock(long recno);       // 0 = every lock
int xb_Commit(void);             // writes the current record and flushes to disk

// Fields, by number from 1 or by name (any case). Offsets count in the record image
// from 1. Replacing at the end of the table changes only the image of the empty record
// there, which is never written.
int xb_FieldCount(void);
const char* xb_FieldName(int number);
const char* xb_FieldType(const char* field);
int xb_FieldWidth(const char* field);
int xb_FieldDecimals(const char* field);
int xb_FieldOffset(const char* field);
int xb_FieldNum(const char* field);
const char* xb_GetString(const char* field);
const char* xb_GetTrimString(const char* field);
const char* xb_GetDateString(const char* field);
int xb_GetLogical(const char* field);
int xb_Replace(const char* field, int kind, const void* value);

// Memo. The whole text of the memo field (line 0), or nil when it is empty; free it
// with xb_MemDealloc.
char* xb_GetMemo(const char* field, int line);
void xb_MemDealloc(char* text);

// Indexes. Orders are the tags of the open index files, numbered from 1; order 0 is
// natural order. The table's own compound index (named after the table, ".CDX") opens
// with it; a damaged one is left out (exclusive use renames it ".CDX.bad") and xb_Use
// succeeds with the reason in xb_ErrorText. xb_IndexTag builds a tag from all records
// (an empty file name means the table's own index), makes it controlling and answers
// its order; option must be 0. xb_Seek answers found; with soft seek a miss stops at
// the next greater key, or at the end when there is none. xb_SetScope limits moves to
// keys from low to high (each compared over its own length); nil clears an end.
int xb_IndexOpen(const char* file);
int xb_IndexTag(const char* file, const char* tag, const char* key, int option, int descending,
                const char* condition);
int xb_IndexOrd(void);
int xb_SetOrder(int order);
int xb_TagArea(const char* tag);
const char* xb_TagName(int order);      // empty past the last order
const char* xb_IndexName(int order);    // the file the order's tag lives in
const char* xb_IndexKey(int order);     // key expression; order 0 means the controlling one
const char* xb_IndexKeyField(int order);  // the key expression when it is one field's name
const char* xb_KeyData(void);           // the current record's key in the controlling order
int xb_CloseIndexes(void);
int xb_Seek(const char* key);
int xb_SetScope(const char* low, const char* high);

// Progress of xb_Pack and xb_IndexTag goes to the window registered here (nil: none),
// through the notifier the windowing layer installs: the key code is the percentage
// done (1 to 100, each reported once at most), negated, as a 16-bit value.
typedef void* XB_WINDOW;
typedef void (*XB_NOTIFIER)(XB_WINDOW window, int keyCode);
int xb_SetGaugeHook(XB_WINDOW window);
void xb_SetNotifier(XB_NOTIFIER notifier);

// Filter and expressions. xb_Query sets the filter every move honours together with
// the hide-deleted setting (empty or nil clears it); a filter that does not compile is
// refused and the previous one stays. xb_QueryTest only checks. The evaluations work on
// the current record; xb_EvalTest answers 1 text, 2 number, 3 logical, 4 date, 0 when
// the expression does not compile.
int xb_Query(const char* expression);
int xb_QueryTest(const char* expression);
const char* xb_DBFilter(void);
int xb_EvalTest(const char* expression);
const char* xb_EvalString(const char* expression);
int xb_EvalLogical(const char* expression);

// Upkeep. A table is defined by xb_CreateNew (answers the area that becomes selected),
// one xb_CreateField per field and xb_CreateExec, which writes the files and opens the
// table exclusively in that area. xb_Pack needs exclusive use.
int xb_Pack(void);
int xb_CreateNew(const char* path, const char* alias, int driver, int fieldCount);
int xb_CreateField(const char* name, const char* type, int width, int decimals);
int xb_CreateExec(void);

// Settings; each answers the previous value.
int xb_SetDeleted(int on);
int xb_SetExact(int on);
int xb_SetSoftSeek(int on);
int xb_SetCentury(int on);
int xb_SetDateFormat(int format);  // 0 American ... 6 Spanish
int xb_SetLockTimeout(int seconds);
int xb_SetMemoBlockSize(int size);  // 1-32 count 512-byte units, larger values bytes
// Per area. Reads always come from a mapping shared with the table's other users, so
// they are both cached and current: the setting is accepted and changes nothing.
int xb_SetTurboRead(int on);

// System properties: 1000/1001 read/set soft seek, 1002/1003 read/set exact, 1006 the
// hide-deleted setting, 1303 set optimisation level, 3000 open orders, 65000 address
// of the record image, 65002 whether area value is open, 65005 set end state,
// 65006 orders matched by file name, 65008/65010 address and length of the state block
// a caller may save and restore, 65012 whether field value is of variable length.
intptr_t xb_SysProp(int property, intptr_t value);

#ifdef __cplusplus
}
#endif
