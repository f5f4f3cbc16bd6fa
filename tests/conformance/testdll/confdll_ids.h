#define IDS_FIRST 1
#define IDS_ESCAPES 3
#define IDS_SEVENTEEN 17
#define IDS_LATIN 40
