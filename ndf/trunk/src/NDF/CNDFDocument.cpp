/*
 * Holds a document as lists of page and share records, keeps unloaded pages in temporary files and
 * writes everything to one .NDF file. NewPage starts an importing page, AddObject fills it, and
 * FinishPage hands it to the page list and saves it to its temporary file. ChangeToPage makes a
 * listed page the working page, reading it back if needed, while the page it replaces is saved and
 * unloaded; pages not yet listed are requested from the views. FileSaveAs writes the header, the
 * share objects, copies of the pages' temporary files and a closing record.
 */
#include "ndf/trunk/src/NDF/CNDFDocument.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "ndf/trunk/src/NDF/CNDFCmdBase.h"
#include "ndf/trunk/src/NdfCore/CNDFFileArchive.h"
#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"
#include "ndf/trunk/src/NdfCore/CNDFMemArchive.h"
#include "ndf/trunk/src/NdfCore/NDFObjectID.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"
#include "ndf/trunk/src/NdfUtil/NDFTempPath.h"
#include "ndf/trunk/src/Util/NDFFileUtil.h"
#include "ndf/trunk/src/Util/NDFString.h"
#include "ndf/trunk/src/Util/NDFTime.h"
#include "ndf/trunk/src/Util/NDFTrace.h"

namespace {
constexpr const char* kFileExtension = ".NDF";
}  // namespace

CNDFDocument::CNDFDocument(bool flag)
{
    std::string base;
    BuildPPTempPath(&base, 1);
    char folder[NDF_MAX_PATH * 2];
    // The folder name is the base path, a letter for the flag and the tick count in hex: with flag
    // true and a tick count of 0x1a2b it ends in "I_1a2b/". The closing slash lets file names be
    // appended directly.
    snprintf(folder, sizeof folder, "%s%s_%x%c", base.c_str(), flag ? "I" : "V",
             static_cast<unsigned>(NDFGetTickCount() & 0xFFFFFFFF), '/');
    m_szTempDir = folder;

    m_pDocHeader = std::make_unique<CNDFDocumentHeader>();
    m_pLeadingRecord = std::make_unique<CNDFRecord>();
    m_pLeadingRecord->SetRecordType(NDF_RECORD_LEADING);
    m_pLeadingRecord->SetRecordLength(m_pDocHeader->GetHeaderSize());
    m_pClosingRecord = std::make_unique<CNDFRecord>();
    m_pClosingRecord->SetRecordType(NDF_RECORD_CLOSING);
    CreateTempDir();
}

CNDFDocument::~CNDFDocument()
{
    // An importing page that is also in the page list is deleted by the loop below, so only an
    // unlisted one is deleted here; otherwise it would be freed twice.
    if (m_pImportingPage && std::find(m_pageList.begin(), m_pageList.end(), m_pImportingPage) == m_pageList.end()) {
        delete m_pImportingPage;  // built but never finished
    }
    for (CNDFRecord* record : m_pageList) {
        if (record->GetRecordType() != NDF_RECORD_SHARE && record->GetRecordType() != NDF_RECORD_ANNOTATION) delete record;
    }
    m_pageList.clear();
    for (CNDFRecord* record : m_shareList) {
        if (record->GetRecordType() == NDF_RECORD_SHARE) delete record;
    }
    m_shareList.clear();
    m_pDocHeader.reset();
    m_pLeadingRecord.reset();
    m_pClosingRecord.reset();
    // The folder goes last, once the lists are empty and no page in them can still use its file.
    DestoryTempDir();
}

void CNDFDocument::CreateTempDir()
{
    NDFTrace("CNDFDocument::CreateTempDir:%s", m_szTempDir.c_str());
    // The document folder lies below the private PPTemp folder; that one is checked first.
    if (CreateNDFTempPath(1)) NDFCreateDirectory(m_szTempDir.c_str());
}

void CNDFDocument::DestoryTempDir()
{
    NDFTrace("CNDFDocument::DestoryTempDir:%s", m_szTempDir.c_str());
    NDFRemoveDirectory(m_szTempDir.c_str(), nullptr);
}

void CNDFDocument::SetDocumentName(const char* name)
{
    // Null counts as an empty name, and a longer name is cut to NDF_MAX_PATH - 1 bytes.
    m_szDocumentName = std::string(name ? name : "").substr(0, NDF_MAX_PATH - 1);
}

// Starts a page and makes it the target of AddObject calls that name no page. The document keeps
// it as the importing page, and FindRecord does not see it until FinishPage hands it to the list.
CNDFPage* CNDFDocument::NewPage(uint16_t pageNo)
{
    NDFTrace("CNDFDocument::NewPage.PAGENO:%ld", static_cast<long>(pageNo));
    auto* page = new CNDFPage(this);
    page->GetPageHeader()->SetPageNo(pageNo);
    // The count only grows here: with 3 in the header, page 5 raises it to 5 and page 2 leaves it
    // alone.
    if (m_pDocHeader->GetPageCount() < pageNo) m_pDocHeader->SetPageCount(pageNo);
    page->SetPageNumber(pageNo);
    page->MakeTempPageFileName();
    SetImportingPage(page);
    m_bModified = true;
    page->SetUnsaved(true);
    return page;
}

// Ends the import that NewPage began; pageNo goes into the page header again and may differ from
// the number given there. The result is false when no page is being imported or when its temporary
// file could not be written.
bool CNDFDocument::FinishPage(uint16_t pageNo)
{
    NDFTrace("CNDFDocument::FinishPage.PageNo:%ld", static_cast<long>(pageNo));
    CNDFPage* page = m_pImportingPage;
    if (!page) return false;
    page->GetPageHeader()->SetPageNo(pageNo);
    AddRecord(page);
    // Cleared directly, because SetImportingPage(nullptr) would also save the page and mark it as
    // held in its file; here the save is the last step and its result is returned.
    m_pImportingPage = nullptr;
    m_bModified = true;
    page->SetInMemory(true);
    page->SetUnsaved(true);
    NDFTrace("CNDFDocument::FinishPage.PageNo:%ld SaveToTempPageFile ", static_cast<long>(pageNo));
    return page->SaveToTempPageFile();
}

void CNDFDocument::SendToViews(uint32_t commandID, uint32_t pageNo)
{
    // The command lives on the stack for this one call, so a view must not keep the pointer.
    CNDFCmdBase command(commandID, CNDFCmdBase::kDocumentValue);
    command.m_dwPageNo = pageNo;
    NotifyViews(nullptr, &command);
}

// Returns false when the page is not listed: the views are asked for it and no second attempt
// follows here, so the change has to be requested again once the page has been imported.
bool CNDFDocument::ChangeToPage(uint32_t pageNo)
{
    NDFTrace("CNDFDocument::ChangeToPage(). %ld", static_cast<long>(pageNo));
    if (m_pWorkingPage && m_pWorkingPage->GetPageNo() == pageNo) return true;
    auto* page = static_cast<CNDFPage*>(FindRecord(static_cast<uint16_t>(pageNo), NDF_RECORD_PAGE));
    if (!page) {
        NDFTrace("CNDFDocument::ChangeToPage(). %ld.not imported", static_cast<long>(pageNo));
        SendToViews(CMD_PAGE_REQUEST, pageNo);
        return false;
    }
    // The views hear of the switch while the previous page is still the working page and has not
    // been unloaded.
    SendToViews(CMD_PAGE_SWITCH, pageNo);
    if (page->IsInMemory()) {
        SetWorkingPageForReading(page);
    } else if (page->IsInTempFile()) {
        page->ClearAllObjects();
        // While the file is read this page is the importing page, so objects added through the
        // document without naming a page go into it.
        SetImportingPage(page);
        page->LoadFromTempPageFile();
        SetImportingPage(nullptr);
        SetWorkingPageForReading(page);
    } else {
        NDFTrace("CNDFDocument::ChangeToPage.SetWorkingPageForReading.PAGENO:%ld.page not in memory and not in local",
                 static_cast<long>(pageNo));
    }
    // The neighbours are requested ahead of need. On page 3 of 10 with neither neighbour listed,
    // the views are asked for page 2 and then page 4; the first page has no page before it and the
    // last none after it.
    if (pageNo > 1 && !FindRecord(static_cast<uint16_t>(pageNo - 1), NDF_RECORD_PAGE)) {
        SendToViews(CMD_PAGE_REQUEST, pageNo - 1);
    }
    if (pageNo < GetPageCount() && !FindRecord(static_cast<uint16_t>(pageNo + 1), NDF_RECORD_PAGE)) {
        SendToViews(CMD_PAGE_REQUEST, pageNo + 1);
    }
    return true;
}

void CNDFDocument::SetWorkingPageForReading(CNDFPage* page)
{
    // Without this test, choosing the current page again would save and empty the very page that
    // is about to be read.
    if (page == m_pWorkingPage) return;
    if (CNDFPage* previous = m_pWorkingPage) {
        // A page whose file could not be written keeps its objects in memory: unloading it would lose it.
        const bool saved = !previous->IsUnsaved() || previous->SaveToTempPageFile();
        if (saved) {
            previous->SetUnsaved(false);
            // This mark is what lets ChangeToPage load the page again after its objects are
            // cleared.
            previous->SetInTempFile(true);
            previous->ClearAllObjects();
        } else {
            NDFTrace("CNDFDocument::SetWorkingPageForReading.PAGENO:%ld kept in memory, its file was not written",
                     static_cast<long>(previous->GetPageNo()));
        }
    }
    m_pWorkingPage = page;
}

void CNDFDocument::SetImportingPage(CNDFPage* page)
{
    if (page == m_pImportingPage) return;
    if (CNDFPage* previous = m_pImportingPage) {
        // The unsaved mark goes only when the write succeeded. A page that keeps it is refused by
        // SaveRecordToNDF, so a stale file does not end up in the document.
        if (previous->IsUnsaved() && previous->SaveToTempPageFile()) previous->SetUnsaved(false);
        previous->SetInTempFile(true);
    }
    m_pImportingPage = page;
}

// A page given by the caller wins, and bGlobal is then replaced by false. Otherwise the object
// goes to the importing page, and 0 means that there was none to take it.
uint32_t CNDFDocument::AddObject(CNDFIDObject* pObject, uint8_t kind, bool bGlobal, CNDFPage* page)
{
    assert(pObject && "pObject");
    if (page) return page->AddObject(pObject, kind, false);
    if (m_pImportingPage) return m_pImportingPage->AddObject(pObject, kind, bGlobal);
    return 0;
}

bool CNDFDocument::AddShareObject(CNDFIDObject* object)
{
    const uint8_t type = object->GetObjectType();
    CNDFShareObject* share = FindShareObject(type);
    if (!share) {
        // There is one share object for each object type, made when the first object of that type
        // arrives. The lookup has just failed, so AddRecord accepts it, and the destructor deletes
        // it through m_shareList.
        share = new CNDFShareObject(this);
        share->SetObjectType(type);
        AddRecord(share);
    }
    return share->AddObject(object);
}

CNDFIDObject* CNDFDocument::GetSharedObject(uint32_t id, uint16_t objectType)
{
    CNDFShareObject* share = FindShareObject(objectType);
    return share ? share->GetIDObject(id) : nullptr;
}

CNDFRecord* CNDFDocument::FindRecord(uint16_t pageNo, uint8_t recordType)
{
    for (CNDFRecord* record : m_pageList) {
        if (record->GetPageNumber() == pageNo && record->GetRecordType() == recordType) return record;
    }
    return nullptr;
}

CNDFShareObject* CNDFDocument::FindShareObject(uint16_t objectType)
{
    for (CNDFRecord* record : m_shareList) {
        // The cast pointer is used only after the record type has been tested on the next line;
        // keep the tests in that order.
        auto* share = static_cast<CNDFShareObject*>(record);
        if (record->GetRecordType() == NDF_RECORD_SHARE && share->GetObjectType() == objectType) return share;
    }
    return nullptr;
}

// Page and annotation records are unique by number and type, so page 3 and an annotation for page
// 3 can stand side by side; share records are unique by object type. On false the record is in
// neither list, so the destructor's loops will not delete it.
bool CNDFDocument::AddRecord(CNDFRecord* record)
{
    const uint8_t type = record->GetRecordType();
    if (type == NDF_RECORD_PAGE || type == NDF_RECORD_ANNOTATION) {
        if (FindRecord(static_cast<uint16_t>(record->GetPageNumber()), type)) return false;
        m_pageList.push_back(record);
        return true;
    }
    if (type == NDF_RECORD_SHARE) {
        auto* share = static_cast<CNDFShareObject*>(record);
        if (FindShareObject(share->GetObjectType())) return false;
        m_shareList.push_back(record);
        return true;
    }
    return false;
}

uint32_t CNDFDocument::GetPageCount()
{
    // A count in the header wins. Without one the listed pages decide: with only pages 2 and 7
    // listed, there are 2 pages but the highest number is 7, so the result is 7.
    if (m_pDocHeader->GetPageCount()) return m_pDocHeader->GetPageCount();
    uint32_t pages = 0;
    uint32_t highest = 0;
    for (CNDFRecord* record : m_pageList) {
        if (record->GetRecordType() != NDF_RECORD_PAGE) continue;
        ++pages;
        highest = std::max(highest, record->GetPageNumber());
    }
    return std::max(pages, highest);
}

// Acts on two commands and ignores the rest. It never marks a command handled, so with
// OnCmdMessageFromViewDocFirst the views are still offered the command afterwards.
void CNDFDocument::HandleCmdMessage(CNDFCmdBase* command)
{
    NDFTrace("CNDFDocument::HandleCmdMessage");
    if (!command) return;
    switch (command->GetCommandID()) {
    case CMD_PAGE_INIT:
        // An init command counts only while there is no working page, so a later one cannot move
        // the reader away from the current page.
        if (!m_pWorkingPage) ChangeToPage(command->m_dwPageNo);
        break;
    case CMD_PAGE_CHANGE:
        NDFTrace("CNDFDocument::HandleCmdMessage.CMD_PAGE_CHANGE.pageno:%ld", static_cast<long>(command->m_dwPageNo));
        ChangeToPage(command->m_dwPageNo);
        if (command->m_pStep) {
            NDFTrace("CNDFDocument::HandleCmdMessage.CMD_PAGE_CHANGE.pageno:%ld,step:%ld",
                     static_cast<long>(command->m_dwPageNo), static_cast<long>(command->m_pStep->dwStep));
        }
        break;
    default:
        break;
    }
}

CNDFSharingObjectTable* CNDFDocument::GetSharingObjectTableAt(uint16_t usPosition) const
{
    // The assert vanishes in builds with NDEBUG, so callers must compare the index with the table
    // count first, as the two methods below do.
    assert(usPosition < GetSharingObjectTableCount() &&
           "( usPosition >= 0 ) && ( usPosition < GetSharingObjectTableCount() )");
    return m_sharingTables[usPosition].get();
}

// Looks the ID up in the table that its index selects, item by item. Null means that the ID is not
// global, that its table is not among the stored ones, that no item has the ID, or that the stored
// value is itself null.
void* CNDFDocument::IsSharingObjectSaved(uint32_t id)
{
    if (!IsGlobalID(id)) return nullptr;
    const uint16_t table = GetTableIndex(id);
    if (table >= GetSharingObjectTableCount()) return nullptr;
    CNDFSharingObjectTable* pSharingObjectTable = GetSharingObjectTableAt(table);
    for (uint16_t i = 0; i < pSharingObjectTable->GetItemCount(); ++i) {
        NDFSharingItem* pItem = pSharingObjectTable->GetItemAt(i);
        assert(pItem && "pItem");
        if (pItem->dwObjectID == id) return pItem->pValue;
    }
    return nullptr;
}

void CNDFDocument::SetSharingObject(uint32_t id, void* value)
{
    if (!IsGlobalID(id)) return;
    const uint16_t table = GetTableIndex(id);
    // Tables already stored are updated in place. The available table counts as the next index:
    // with 2 tables stored, 0 and 1 are found here and 2 means the available one.
    if (table < GetSharingObjectTableCount()) {
        CNDFSharingObjectTable* sharing = GetSharingObjectTableAt(table);
        for (uint16_t i = 0; i < sharing->GetItemCount(); ++i) {
            if (sharing->GetItemAt(i)->dwObjectID == id) sharing->GetItemAt(i)->pValue = value;
        }
    } else if (table == GetSharingObjectTableCount() && m_pObjectTableAvailable) {
        for (uint16_t i = 0; i < m_pObjectTableAvailable->GetItemCount(); ++i) {
            NDFSharingItem* item = m_pObjectTableAvailable->GetItemAt(i);
            if (item->dwObjectID != id) continue;
            m_pObjectTableAvailable->RemoveItemAt(i);
            delete item;
            // Leaves at once, since the removal has changed the table that the loop was walking.
            return;
        }
    }
}

// An empty name is replaced by the header's title in UTF-8. The extension is added unless it is
// there in any letter case: "report" becomes "report.NDF", "report.ndf" stays, and "report.txt"
// becomes "report.txt.NDF". The argument must not be null.
std::string CNDFDocument::SaveFileName(const char* lpszFileName) const
{
    std::string name = lpszFileName;
    if (name.empty()) {
        const NDFWChar* title = m_pDocHeader->GetTitle();
        char converted[NDF_MAX_PATH];
        NDFWCharToUTF8(title, NDFWcsLen(title), converted, sizeof converted);
        name = converted;
    }
    std::string ext;
    NDFSplitPath(name.c_str(), nullptr, nullptr, nullptr, &ext);
    if (NDFStrICmp(ext.c_str(), kFileExtension) != 0) name += kFileExtension;
    return name;
}

bool CNDFDocument::WriteDocument(CNDFArchive* output)
{
    const int64_t a = output->Tell();
    m_pLeadingRecord->SetRecordLength(m_pDocHeader->GetHeaderSize());
    m_pLeadingRecord->SerializeToArchive(output);
    m_pDocHeader->SerializeToArchive(output);
    const int64_t b = output->Tell();
    // The leading record is written a second time over the first, now with its own header counted
    // in the length. If the document header took 100 bytes and kHeaderSize were 10, the length
    // would change from 100 to 110.
    m_pLeadingRecord->SetRecordLength(m_pDocHeader->GetHeaderSize() + CNDFRecord::kHeaderSize);
    output->Seek(0, a);
    m_pLeadingRecord->SerializeToArchive(output);
    // Back to the end of the document header; otherwise the share objects would overwrite it.
    output->Seek(0, b);
    NDFTrace("CNDFDocument::FileSaveAs(). DocHeader End Pos: 0x%x", static_cast<unsigned>(b));
    NDFTrace("CNDFDocument::FileSaveAs(). share objects count : %d", static_cast<int>(m_shareList.size()));

    bool complete = true;
    for (CNDFRecord* record : m_shareList) {
        if (record->GetRecordType() == NDF_RECORD_SHARE) {
            // The call stands left of && so that it still runs after an earlier failure: each
            // record is tried and one failure makes the whole result false.
            complete = SaveShareObjectToNDF(static_cast<CNDFShareObject*>(record), output) && complete;
        }
    }
    NDFTrace("CNDFDocument::FileSaveAs(). ShareObjects End Pos: 0x%x", static_cast<unsigned>(output->Tell()));
    for (CNDFRecord* record : m_pageList) {
        if (record->GetRecordType() == NDF_RECORD_PAGE) complete = SaveRecordToNDF(record, output) && complete;
    }
    NDFTrace("CNDFDocument::FileSaveAs(). Pages End Pos: 0x%x", static_cast<unsigned>(output->Tell()));
    NDFTrace("CNDFDocument::FileSaveAs(). Annotation End Pos: 0x%x", static_cast<unsigned>(output->Tell()));
    // The closing record has no body, so its length is just that of the record header.
    m_pClosingRecord->SetRecordLength(CNDFRecord::kHeaderSize);
    m_pClosingRecord->SerializeToArchive(output);
    return complete && !output->HasWriteError();
}

bool CNDFDocument::FileSaveAs(const char* lpszFileName)
{
    assert(lpszFileName && "lpszFileName");
    const std::string fileName = SaveFileName(lpszFileName);
    CNDFFileArchive file;
    if (!file.OpenFile(fileName.c_str(), 2)) {
        NDFTrace("CNDFDocument::FileSaveAs(). Open/Create File Error");
        return false;
    }
    const bool written = WriteDocument(&file);
    // Close comes first in the condition, so the file is closed even when writing failed, and
    // before it is deleted below.
    if (!file.Close() || !written) {
        // A file that misses a page or shared objects must not pass for the document.
        NDFTrace("CNDFDocument::FileSaveAs(). Write File Error");
        NDFDeleteFile(fileName.c_str());
        return false;
    }
    // Cleared only after a complete write; each failure above leaves the document marked as it
    // was.
    m_bModified = false;
    return true;
}

bool CNDFDocument::SaveShareObjectToNDF(CNDFShareObject* shareObject, CNDFArchive* output)
{
    if (!shareObject) return false;
    // The record is built in memory because its length is known only after it has been serialized.
    // A record that fails on the way leaves nothing in the output.
    CNDFMemArchive record;
    const int64_t start = record.Tell();
    if (!shareObject->SerializeToArchive(&record)) {
        NDFTrace("CNDFDocument::SaveShareObjectToNDF(). share objects of type %d cannot be written",
                 static_cast<int>(shareObject->GetObjectType()));
        return false;
    }
    const int64_t end = record.Tell();
    shareObject->SetRecordLength(static_cast<uint32_t>(end - start));
    record.Seek(0, start);
    // The qualified call bypasses the override and writes only the base record part, now with the
    // right length, over the start. If the record ends at 5,000 after starting at 0, the length
    // written is 5,000. A virtual call would write the whole object again.
    shareObject->CNDFRecord::SerializeToArchive(&record);
    record.Seek(0, end);
    return !record.HasWriteError() && output->WriteBytes(record.GetBuffer(), static_cast<uint32_t>(end));
}

bool CNDFDocument::SaveRecordToNDF(CNDFRecord* page, CNDFArchive* output)
{
    // A page whose last state could not be written has no file of that state: an older file
    // would pass for it.
    if (const auto* built = dynamic_cast<CNDFPage*>(page); built && built->IsUnsaved()) {
        NDFTrace("CNDFDocument::SaveRecordToNDF(). page %ld was not written", static_cast<long>(page->GetPageNumber()));
        return false;
    }
    CNDFFileArchive file;
    if (!file.OpenFile(page->GetTempFileName().c_str(), 3)) {
        NDFTrace("CNDFDocument::SaveRecordToNDF(). LoadAllData - Open temporary file %s error!",
                 page->GetTempFileName().c_str());
        return false;
    }
    // The length comes from the record, not from the file: bytes beyond it are not copied, and a
    // shorter file fails at the read below, before anything reaches the output.
    const uint32_t dwTotalSize = page->GetRecordLength();
    std::vector<uint8_t> pDataBlock(dwTotalSize);
    file.Seek(0, 0);
    if (!file.ReadBytes(pDataBlock.data(), dwTotalSize)) {
        NDFTrace("CNDFDocument::SaveRecordToNDF(). temporary file %s is short", page->GetTempFileName().c_str());
        return false;
    }
    return output->WriteBytes(pDataBlock.data(), dwTotalSize);
}
