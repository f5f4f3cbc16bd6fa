// Ids of the module tests' own string table.
#ifndef MODULES_TEST_IDS_H
#define MODULES_TEST_IDS_H
#define IDS_BASE 200
#define IDS_PLAIN (IDS_BASE + 1)
#define IDS_ESCAPES (IDS_BASE + 2)
#define IDS_JOINED (IDS_BASE | 3)
#define IDS_HEX 0x7FFF
// Bitmaps: 4 x 4, 24 bits, rows exactly as long as they must be; the same
// one byte short; 8 bits with 255 of its 256 colours.
#define IDB_EXACT 300
#define IDB_ROWS_CUT 301
#define IDB_TABLE_CUT 302
#endif
