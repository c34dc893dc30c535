// Resource ids of the decompress dialog, shared by its template and its code.
#ifndef APP_WIN32_DECOMPRESS_IDS_H_
#define APP_WIN32_DECOMPRESS_IDS_H_

#define IDD_DECOMPRESS 137
#define IDC_DECOMPRESS_PROGRESS 1007
#define IDC_DECOMPRESS_TEXT 1126

#endif  // APP_WIN32_DECOMPRESS_IDS_H_
