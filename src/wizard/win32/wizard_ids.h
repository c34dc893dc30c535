// Resource and control ids of the wizard's frame and pages, shared by the
// templates (wizard.rc) and the dialog code. The language table keys its
// texts by the same numbers: a window's title by its template id, a control
// by its control id.
#ifndef WIZARD_WIN32_WIZARD_IDS_H_
#define WIZARD_WIN32_WIZARD_IDS_H_

// Templates.
#define IDD_ADMISSION 129
#define IDD_FRAME 130
#define IDD_WELCOME 131
#define IDD_MODULE 132
#define IDD_SHOW_MODULE 133
#define IDD_PATH 134
#define IDD_INSTALL 135
#define IDD_FINISH 136
#define IDD_INSTALL_MODE 138
#define IDD_REPAIR 144
#define IDD_RESETUP 151
#define IDD_OPTION 155
#define IDD_UNINSTALL 156

// The program's icon (setup.rc), the built-in agreement text and the tree's
// state images.
#define IDI_SETUP 128
#define IDS_AGREEMENT 140
#define IDB_STATE_IMAGES 141

// Welcome page.
#define IDC_WELCOME_TITLE 13110
#define IDC_WELCOME_SUBTITLE 13111
#define IDC_WELCOME_SUGGESTION 13112
#define IDC_WELCOME_WARNING 13113
#define IDC_WELCOME_CHOOSE 13114
#define IDC_WELCOME_PREVIOUS 13101
#define IDC_WELCOME_NEXT 13102
#define IDC_WELCOME_ABORT 13103

// Agreement page.
#define IDC_AGREE_HEADER 12901
#define IDC_AGREE_TEXT 12902
#define IDC_AGREE_YES 12903
#define IDC_AGREE_NO 12904
#define IDC_AGREE_PREVIOUS 12905
#define IDC_AGREE_NEXT 12906
#define IDC_AGREE_ABORT 12907
#define IDC_AGREE_SCAN 12910

// Install mode page.
#define IDC_MODE_HEADER 13851
#define IDC_MODE_GROUP 13832
#define IDC_MODE_DEFAULT 13811
#define IDC_MODE_MINIMUM 13812
#define IDC_MODE_CUSTOM 13813
#define IDC_MODE_EXPLAIN_GROUP 13831
#define IDC_MODE_EXPLAIN 13821
#define IDC_MODE_PREVIOUS 13801
#define IDC_MODE_NEXT 13802
#define IDC_MODE_ABORT 13803

// Component page: the header, the tree and the information panel (its
// frame's caption is the item's title).
#define IDC_MODULE_HEADER 13201
#define IDC_MODULE_TREE 13220
#define IDC_MODULE_INFO 13230
#define IDC_MODULE_DETAIL 13231
#define IDC_MODULE_SIZE 13232
#define IDC_MODULE_PREVIOUS 13211
#define IDC_MODULE_NEXT 13212
#define IDC_MODULE_ABORT 13213

// Summary page.
#define IDC_SUMMARY_HEADER 13311
#define IDC_SUMMARY_TEXT 1002
#define IDC_SUMMARY_PREVIOUS 13301
#define IDC_SUMMARY_NEXT 13302
#define IDC_SUMMARY_ABORT 13303

// Path page.
#define IDC_PATH_HEADER 13401
#define IDC_PATH_SUGGESTION 13402
#define IDC_PATH_SPACE_LABEL 13403
#define IDC_PATH_SPACE 13404
#define IDC_PATH_INSTALL_LABEL 13405
#define IDC_PATH_INSTALL_GROUP 13406
#define IDC_PATH_BACKUP_LABEL 13407
#define IDC_PATH_BACKUP_GROUP 13408
#define IDC_PATH_INSTALL 13416
#define IDC_PATH_INSTALL_BROWSE 13417
#define IDC_PATH_BACKUP_BROWSE 13418
#define IDC_PATH_BACKUP 13419
#define IDC_PATH_PREVIOUS 13411
#define IDC_PATH_NEXT 13412
#define IDC_PATH_ABORT 13413

// The folder dialog's status line and path edit.
#define IDC_BROWSE_STATUS 14146
#define IDC_BROWSE_PATH 14148

// Progress page.
#define IDC_INSTALL_TITLE 13510
#define IDC_INSTALL_STATE 13540
#define IDC_INSTALL_STATUS 13530
#define IDC_INSTALL_PROGRESS 1006
#define IDC_INSTALL_PREVIOUS 13501
#define IDC_INSTALL_NEXT 13502
#define IDC_INSTALL_ABORT 13503

// Finish page.
#define IDC_FINISH_TITLE 13611
#define IDC_FINISH_RESULT 13610
#define IDC_FINISH_REBOOT_NOW 13620
#define IDC_FINISH_REBOOT_LATER 13621
#define IDC_FINISH_BUTTON 13603

// Option page; its check boxes take their text ids as control ids.
#define IDC_OPTION_HEADER 15504
#define IDC_OPTION_NEXT 15501
#define IDC_OPTION_ABORT 15502
#define IDC_OPTION_PREVIOUS 15503

#endif  // WIZARD_WIN32_WIZARD_IDS_H_
