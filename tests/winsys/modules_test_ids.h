// Ids of the module tests' own string table.
#ifndef MODULES_TEST_IDS_H
#define MODULES_TEST_IDS_H
#define IDS_BASE 200
#define IDS_PLAIN (IDS_BASE + 1)
#define IDS_ESCAPES (IDS_BASE + 2)
#define IDS_JOINED (IDS_BASE | 3)
#define IDS_HEX 0x7FFF
#endif
