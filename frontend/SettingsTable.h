// The main dialog's settings as one table. Each row names a key of "Settings.ini", its
// page, its default, its place in the save order (or none), the control it loads into and
// saves from (for the advanced settings: the dialog's setter and stored field), and the
// field of TAlbumSettings it is handed over to with its conversion (or none). The page
// loads, the save and the hand-over all walk this one table.
#pragma once

#include <cstdint>
#include <string>

class TAdvSetDlg;
class TIniFile;
class TMainDlg;
struct TAlbumSettings;

// Reads the keys of page Page into their controls, in the table's order; a key's
// after-load step (an enabled state that follows a box) runs right after it. A page
// without keys reads nothing.
void LoadSettingsPage(TMainDlg& D, TAdvSetDlg& A, const TIniFile& Ini, std::int32_t Page);

// Reads the one key Key into its control, as its page load does; an unknown key reads
// nothing.
void LoadSetting(TMainDlg& D, TAdvSetDlg& A, const TIniFile& Ini, const std::string& Key);

// Writes every saved key in the save order; the write failure passes out.
void SaveSettings(TMainDlg& D, TAdvSetDlg& A, const TIniFile& Ini);

// Hands the controls and the advanced dialog's stored fields over to S: each key to its
// field in the table's order, then the sort kind, which two keys make together.
void HandOverSettings(TMainDlg& D, TAdvSetDlg& A, TAlbumSettings& S);
