#define IDS_FIRST 1
#define IDS_ESCAPES 3
#define IDS_SEVENTEEN 17
#define IDS_LATIN 40

// Dialogs: one of each standard control, a drop-down combo box, a property page.
#define IDD_CONTROLS 100
#define IDD_COMBO 101
#define IDD_PAGE 102

#define IDC_EDIT 1001
#define IDC_CHECK 1002
#define IDC_RADIO1 1003
#define IDC_RADIO2 1004
#define IDC_LIST 1005
#define IDC_COMBO 1006
#define IDC_SCROLL 1007
#define IDC_STATIC_LABEL 1008
#define IDC_GROUP 1009
#define IDC_NUMBER 1010
#define IDC_THREESTATE 1011
#define IDC_NOTIFY 1012
#define IDC_PAGE_EDIT 100

// An icon of two images, 16 by 16 and 32 by 32 at 16 colours.
#define IDI_CONF 200
// Bitmaps: 4 x 2, 8 bits with four colours (red, green, blue, magenta;
// the bottom row reversed); 2 x 2, 24 bits.
#define IDB_CONF8 210
#define IDB_CONF24 211
