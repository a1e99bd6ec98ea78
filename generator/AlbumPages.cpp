// The page writers of the album: picture pages, index pages and their small text routines.
#include "Album.h"

#include "AlbumItems.h"
#include "ClientUI.h"
#include "Exceptions.h"
#include "FileSearch.h"
#include "FileStream.h"
#include "FileSystem.h"
#include "FileUtils.h"
#include "NewFile.h"
#include "TextUtils.h"
#include "Thumbnails.h"
#include "Utf8.h"

#include <algorithm>
#include <vector>

namespace {

// A setting that holds a number as text, converted as the class library's StrToInt does.
std::int32_t StrToInt(const std::string& S) {
    std::int32_t Value = 0;
    if (!TryStrToInt(S, Value)) {
        throw EConvertError("'" + S + "' is not a valid integer value");
    }
    return Value;
}

// The line right after "<head>" on every page: without it a browser guesses a legacy code
// page for the UTF-8 text when the server names no character set.
const char* const kCharsetLine =
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";

std::string Num(std::int64_t N) {
    return std::to_string(N);
}

// The bytes below 0x20 and DEL.
bool IsControlByte(char C) {
    return static_cast<unsigned char>(C) < 0x20 || C == '\x7F';
}

// Text as the inside of a script string in single quotes within a double-quoted
// attribute, so that the script reads it as the text itself: a backslash and an
// apostrophe are escaped, a double quote (which would end the attribute) is written as
// a reference, and each control byte (which could end the string) becomes a blank.
std::string ScriptString(const std::string& Text) {
    std::string Result;
    Result.reserve(Text.size());
    for (char C : Text) {
        if (C == '\\' || C == '\'') {
            Result += '\\';
            Result += C;
        } else if (C == '"') {
            Result += "&quot;";
        } else {
            Result += IsControlByte(C) ? ' ' : C;
        }
    }
    return Result;
}

// The attributes of every link on the pages: while the mouse is over it, the link is of
// class 'over' and Status shows in the status line.
std::string MouseOverAttributes(const std::string& Status) {
    return "OnMouseOver=\"this.className='over'; window.status='" + ScriptString(Status) +
           "'; return true;\" OnMouseOut=\"this.className='off'; window.status=''; return "
           "true;\"";
}

// The one form of every navigation link: its text shows in the status line on mouse-over.
std::string MouseOverLink(const std::string& Url, const std::string& Text) {
    return "<a href=\"" + Url + "\" " + MouseOverAttributes(Text) + ">" + Text + "</a>";
}

// The link when there is a target, else the text alone.
std::string LinkOrText(const std::string& Url, const std::string& Text) {
    return Url.empty() ? Text : MouseOverLink(Url, Text);
}

std::string BodyTag(const std::string& Background) {
    const TAlbumSettings& S = AlbumSettings;
    return "<body" + Background + " bgcolor=\"" + S.BgColor + "\" text=\"" + S.TextColor +
           "\" link=\"" + S.LinkColor + "\" vlink=\"" + S.VLinkColor + "\">";
}

void AddFooterBlock(TLines& Lines) {
    const TAlbumSettings& S = AlbumSettings;
    if (S.AlbumFooter.empty()) {
        return;
    }
    Lines.insert(Lines.end(), {"<p>", "<font size=\"" + S.FontSize + "\">", "<center>", "<br>",
                               S.AlbumFooter, "</center>", "</font>", "</p>"});
}

// The length in bytes of the first Count characters of S; a byte that is not valid UTF-8
// counts as one character.
std::size_t CharsLength(const std::string& S, std::size_t Count) {
    std::size_t Pos = 0;
    for (; Pos < S.size() && Count > 0; --Count) {
        Pos += DecodeUtf8(S, Pos).Length;
    }
    return Pos;
}

// The caption's visible name: extension dropped when it is not shown, cut to NameMaxLen
// characters with "..." when longer.
std::string CaptionName(const std::string& FileName) {
    const TAlbumSettings& S = AlbumSettings;
    std::string Name = ExtractFileName(FileName);
    if (!S.ShowFileExtension) {
        Name.resize(Name.size() - ExtractFileExt(Name).size());
    }
    const auto MaxLen = static_cast<std::size_t>(std::max(S.NameMaxLen, 0));
    if (CharsLength(Name, MaxLen) < Name.size()) {
        if (MaxLen > 3) {
            Name = Name.substr(0, CharsLength(Name, MaxLen - 3)) + "...";
        } else {
            Name = Name.substr(0, CharsLength(Name, MaxLen));
        }
    }
    return Name;
}

// The folder names of a path's folder part: every piece that follows a "/" and is
// followed by one.
std::vector<std::string> FolderNames(const std::string& Path) {
    std::vector<std::string> Names;
    const std::string Folder = ExtractFilePath(Path);
    std::size_t Start = Folder.find('/');
    while (Start != std::string::npos) {
        const std::size_t Next = Folder.find('/', Start + 1);
        if (Next == std::string::npos) {
            break;
        }
        Names.push_back(Folder.substr(Start + 1, Next - Start - 1));
        Start = Next;
    }
    return Names;
}

bool IsAbsolute(const std::string& Path) {
    return !Path.empty() && Path.front() == '/';
}

} // namespace

std::string HtmlSafeName(const std::string& Name) {
    std::string Result;
    Result.reserve(Name.size());
    for (char C : Name) {
        switch (C) {
        case '<':
            Result += "&lt;";
            break;
        case '>':
            Result += "&gt;";
            break;
        case '"':
            Result += "&quot;";
            break;
        case '&':
            Result += "&amp;";
            break;
        default:
            // A line break would end the string of a cell's mouse-over script.
            Result += IsControlByte(C) ? ' ' : C;
        }
    }
    return Result;
}

std::string ReplaceApostrophes(const std::string& Text) {
    std::string Result;
    Result.reserve(Text.size());
    for (char C : Text) {
        if (C == '\'') {
            Result += "\xC2\xB4"; // U+00B4, the acute accent
        } else {
            Result += C;
        }
    }
    return Result;
}

std::string MakeRelativePath(const std::string& BaseName, const std::string& DestName) {
    // Without drive letters, an absolute and a relative path are what two drives were.
    if (IsAbsolute(BaseName) != IsAbsolute(DestName)) {
        return DestName;
    }
    const std::vector<std::string> Base = FolderNames(BaseName);
    const std::vector<std::string> Dest = FolderNames(DestName);
    std::size_t Shared = 0;
    while (Shared < Base.size() && Shared < Dest.size() &&
           SameFileName(Base[Shared], Dest[Shared])) {
        ++Shared;
    }
    std::string Result;
    for (std::size_t I = Shared; I < Base.size(); ++I) {
        Result += "../";
    }
    for (std::size_t I = Shared; I < Dest.size(); ++I) {
        Result += Dest[I] + "/";
    }
    return Result + ExtractFileName(DestName);
}

std::string RelativeThumbDir(const std::string& BaseDir) {
    return MakeRelativePath(BaseDir, AlbumSettings.ThumbDirectory);
}

void SaveList(const std::string& FileName, const TLines& Lines) {
    std::string Text;
    for (const std::string& Line : Lines) {
        Text += Line;
        Text += "\r\n";
    }
    TNewFile Out(FileName);
    Out.WriteText(Text);
    Out.Commit();
}

void WriteImagePage(std::int32_t Item, std::int32_t RowNumber) {
    const TAlbumSettings& S = AlbumSettings;
    const std::string Name = ExtractFileName(GetItemFileName(Item));
    const std::string SafeName = HtmlSafeName(Name);
    std::string AltText = SafeName;
    if (S.ShowFileTime) {
        AltText += ", " + GetItemDate(Item);
    }
    if (S.ShowFileSize) {
        AltText += ", " + GetItemSizeKB(Item) + " kB";
    }
    const std::string PrevUrl = PathToUrl(ExtractFileName(GetPrevHtmlName(Item)));
    const std::string NextUrl = PathToUrl(ExtractFileName(GetNextHtmlName(Item)));
    const std::string IndexUrl = PathToUrl(ExtractFileName(GetItemIndexName(Item)));
    const std::string SlideUrl =
        !NextUrl.empty() ? NextUrl : PathToUrl(ExtractFileName(GetItemHtmlName(0)));
    const std::string BgName = ExtractFileName(S.BgImage);
    const std::string Background =
        BgName.empty() ? "" : " background=\"" + PathToUrl(BgName) + "\"";
    const std::string Description = GetItemDescription(Item);

    TLines Lines = {"<html>", "<head>", kCharsetLine,
                    "<meta name=\"DESCRIPTION\" content=\"" + SafeName + "\">",
                    "<meta name=\"GENERATOR\" content=\"Lumivar 2.0\">"};
    if (S.SlideShow) {
        Lines.push_back("<meta http-equiv=\"REFRESH\" content=" + Num(S.SlideShowDelay) +
                        ";url=\"" + SlideUrl + "\">");
    }
    Lines.insert(Lines.end(), {"<title>", SafeName, "</title>", "</head>", BodyTag(Background)});
    if (!S.BgSound.empty()) {
        Lines.push_back("<bgsound src=\"" + PathToUrl(ExtractFileName(S.BgSound)) + "\">");
    }
    if (!S.Font.empty()) {
        Lines.push_back("<font face=\"" + S.Font + "\">");
    }
    const std::string IndexPart =
        " | " + MouseOverLink("../" + IndexUrl + "#row" + Num(RowNumber), S.IndexText) + " | ";
    Lines.insert(Lines.end(),
                 {"<p>", "<center>", "<font size=\"" + Num(StrToInt(S.FontSize) + 1LL) + "\">",
                  LinkOrText(PrevUrl, S.PreviousText) + IndexPart + LinkOrText(NextUrl, S.NextText),
                  "</font>", "</center>", "</p>", "<p>", "<center>",
                  "<img src=\"../" + PathToUrl(Name) + "\" alt=\"" + AltText + "\">", "</center>",
                  "</p>"});
    if (!Description.empty()) {
        Lines.insert(Lines.end(), {"<p>", "<center>", "<table>", "<tr>", "<td>",
                                   "<font size=\"" + S.FontSize + "\">", Description, "</font>",
                                   "</td>", "</tr>", "</table>", "</center>", "</p>"});
    }
    AddFooterBlock(Lines);
    if (!S.Font.empty()) {
        Lines.push_back("</font>");
    }
    Lines.insert(Lines.end(), {"</body>", "</html>"});
    SaveList(GetItemHtmlName(Item), Lines);
}

void WriteIndexFile(const std::string& PageName, std::int32_t First, std::int32_t Last) {
    TLines Lines;
    WriteIndexHeader(Lines, First);
    WriteThumbTable(Lines, First, Last);
    WriteIndexFooter(Lines);
    SaveList(PageName, Lines);
}

void WriteIndexHeader(TLines& Lines, std::int32_t First) {
    const TAlbumSettings& S = AlbumSettings;
    const std::string PrevPage = GetPrevIndexName(First);
    const std::string NextPage = GetNextIndexName(First);
    const std::string ThumbDir = RelativeThumbDir(S.AlbumDirectory);
    Lines.insert(Lines.end(), {"<html>", "<head>", kCharsetLine,
                               "<meta name=\"DESCRIPTION\" content=\"" + S.AlbumHeader + "\">",
                               "<meta name=\"GENERATOR\" content=\"Lumivar 2.0\">"});
    if (!S.AlbumName.empty()) {
        Lines.insert(Lines.end(), {"<title>", S.AlbumName, "</title>"});
    }
    Lines.push_back("</head>");
    const std::string Background =
        S.BgImage.empty()
            ? ""
            : " background=\"" + PathToUrl(ThumbDir + ExtractFileName(S.BgImage)) + "\"";
    Lines.push_back(BodyTag(Background));
    if (!S.BgSound.empty()) {
        Lines.push_back("<bgsound src=\"" + PathToUrl(ThumbDir + ExtractFileName(S.BgSound)) +
                        "\">");
    }
    if (!S.Font.empty()) {
        Lines.push_back("<font face=\"" + S.Font + "\">");
    }
    if (!PrevPage.empty() || !NextPage.empty()) {
        const std::string NavLine =
            LinkOrText(PathToUrl(ExtractFileName(PrevPage)), S.PreviousText) + " | " +
            LinkOrText(PathToUrl(ExtractFileName(NextPage)), S.NextText);
        Lines.insert(Lines.end(),
                     {"<p>", "<center>", "<font size=\"" + Num(StrToInt(S.FontSize) + 1LL) + "\">",
                      NavLine, "</font>", "</center>", "&nbsp;", "</p>"});
    }
    if (!S.AlbumHeader.empty()) {
        Lines.insert(Lines.end(), {"<p>", "<center>",
                                   "<" + S.HeaderSize + "><font color=\"" + S.HeaderColor + "\">" +
                                       S.AlbumHeader + "</font></" + S.HeaderSize + ">",
                                   "</center>", "&nbsp;", "</p>"});
    }
}

void WriteThumbTable(TLines& Lines, std::int32_t First, std::int32_t Last) {
    const TAlbumSettings& S = AlbumSettings;
    Lines.insert(Lines.end(), {"<p>", "<center>"});
    std::string Table = "<table border=\"" + S.TableBorder + "\"";
    if (S.UseTableBgColor) {
        Table += " bgcolor=\"" + S.TableBgColor + "\"";
    }
    Lines.push_back(Table + ">");
    Lines.push_back("<tr>");
    // A row length below 1 lies outside what the front end gives; it counts as 1.
    const std::int32_t PerRow = std::max(S.ThumbsPerRow, 1);
    const std::int32_t Spacers = std::min(GetItemCount(), PerRow);
    for (std::int32_t I = 0; I < Spacers; ++I) {
        Lines.push_back("<td><br></td>");
    }
    Lines.push_back("</tr>");
    std::int32_t RowStart = First;
    std::int32_t RowNumber = 1;
    for (std::int32_t I = First; I <= Last; ++I) {
        if ((I + 1) % PerRow == 0 || I == GetItemCount() - 1) {
            WriteThumbRow(Lines, RowStart, I, RowNumber);
            RowStart = I + 1;
            ++RowNumber;
            if (Cancelled) {
                break;
            }
        }
    }
    Lines.insert(Lines.end(), {"</table>", "</center>", "</p>"});
}

namespace {

// What a picture's cells link to: its picture page, or the picture itself beside the
// index page.
std::string ItemLink(std::int32_t I) {
    return AlbumSettings.GenerateHTMLImages ? GetItemHtmlName(I)
                                            : ExtractFileName(GetItemFileName(I));
}

// The picture's thumbnail, or the substitute picture in its place when none can be made
// from the picture. A thumbnail file that cannot be written, and a substitute that cannot
// be read or written, go into the error log: the album is then not complete.
void MakeItemThumbnail(std::int32_t I) {
    const TAlbumSettings& S = AlbumSettings;
    const std::string Thumb = GetItemThumbName(I);
    std::string WriteError;
    const bool Made =
        CreateThumbnail(GetItemFileName(I), Thumb, S.ThumbGeometryW, S.ThumbGeometryH, &WriteError);
    if (!WriteError.empty()) {
        AddError(WriteError);
        return;
    }
    if (!Made || (FileExists(Thumb) && FileSizeOf(Thumb) == 0)) {
        if (!CreateThumbnail(S.EmptyThumbnail, Thumb, S.ThumbGeometryW, S.ThumbGeometryH,
                             &WriteError)) {
            AddError(WriteError.empty() ? EFOpenError(S.EmptyThumbnail).Message() : WriteError);
        }
    }
}

} // namespace

void WriteThumbRow(TLines& Lines, std::int32_t First, std::int32_t Last, std::int32_t RowNumber) {
    const TAlbumSettings& S = AlbumSettings;
    // The row itself is the anchor: an element between <tr> and its cells would be moved
    // out of the table by the parser, and the link would land above it.
    Lines.push_back("<tr id=\"row" + Num(RowNumber) + "\">");
    for (std::int32_t I = First; I <= Last; ++I) {
        StepProgress();
        if (Cancelled) {
            break;
        }
        MakeItemThumbnail(I);
        Lines.push_back(MakeThumbCell(GetItemThumbName(I), ExtractFileName(GetItemFileName(I)),
                                      ItemLink(I), S.AlbumDirectory));
        if (S.GenerateHTMLImages) {
            WriteImagePage(I, RowNumber);
        }
    }
    Lines.push_back("</tr>");
    if (S.ShowFileName || S.ShowFileTime || S.ShowFileSize) {
        Lines.push_back("<tr>");
        for (std::int32_t I = First; I <= Last; ++I) {
            Lines.push_back(MakeCaptionCell(ItemLink(I), GetItemFileName(I), GetItemSizeKB(I),
                                            GetItemDate(I), S.AlbumDirectory));
        }
        Lines.push_back("</tr>");
    }
}

std::string MakeThumbCell(const std::string& Thumb, const std::string& Title,
                          const std::string& Link, const std::string& BaseDir) {
    const TAlbumSettings& S = AlbumSettings;
    const std::int64_t Border = StrToInt(S.ThumbnailBorder);
    return "<td align=\"center\" valign=\"center\" width=\"" + Num(2 * Border + S.ThumbGeometryW) +
           "\" height=\"" + Num(2 * Border + S.ThumbGeometryH) + "\"><a href=\"" +
           PathToUrl(MakeRelativePath(BaseDir, Link)) + "\" " +
           MouseOverAttributes(HtmlSafeName(ReplaceApostrophes(Title))) + "><img src=\"" +
           PathToUrl(MakeRelativePath(BaseDir, Thumb)) + "\" border=\"" + S.ThumbnailBorder +
           "\" alt=\"" + HtmlSafeName(Title) + "\"></a></td>";
}

std::string MakeCaptionCell(const std::string& Link, const std::string& FileName,
                            const std::string& SizeText, const std::string& DateText,
                            const std::string& BaseDir) {
    const TAlbumSettings& S = AlbumSettings;
    std::string Cell = "<td align=\"center\" valign=\"top\"><font size=\"" + S.FontSize + "\">";
    if (S.ShowFileName) {
        Cell += "<a href =\"" + PathToUrl(MakeRelativePath(BaseDir, Link)) + "\" " +
                MouseOverAttributes(HtmlSafeName(ReplaceApostrophes(ExtractFileName(FileName)))) +
                ">" + HtmlSafeName(CaptionName(FileName)) + "</a><br>";
    }
    if (S.ShowFileTime) {
        Cell += DateText + "<br>";
    }
    if (S.ShowFileSize) {
        Cell += SizeText + " kB<br>";
    }
    return Cell + "</font><p><br></p></td>";
}

void WriteIndexFooter(TLines& Lines) {
    AddFooterBlock(Lines);
    if (!AlbumSettings.Font.empty()) {
        Lines.push_back("</font>");
    }
    Lines.insert(Lines.end(), {"</body>", "</html>"});
}
