#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ndf/trunk/src/NDF/CNDFDocBase.h"
#include "ndf/trunk/src/NDF/CNDFDocumentHeader.h"
#include "ndf/trunk/src/NDF/CNDFPage.h"
#include "ndf/trunk/src/NDF/CNDFShareObject.h"
#include "ndf/trunk/src/NDF/CNDFSharingObjectTable.h"

class CNDFArchive;
class CNDFCmdBase;
class CNDFIDObject;

// A paged document: header, pages, objects shared by all pages and a private temporary folder
// in which the pages that are not worked on wait as files.
class CNDFDocument : public CNDFDocBase {
public:
    // The flag names the temporary folder: "I" (imported) when set, "V" when not.
    explicit CNDFDocument(bool flag);
    ~CNDFDocument() override;

    CNDFDocumentHeader* GetDocumentHeader() const { return m_pDocHeader.get(); }
    const std::string& GetTempDir() const { return m_szTempDir; }
    const std::string& GetDocumentName() const { return m_szDocumentName; }
    void SetDocumentName(const char* name);
    bool IsModified() const { return m_bModified; }

    CNDFPage* NewPage(uint16_t pageNo);
    // Files the page being built and writes its temporary page file; false when that fails.
    bool FinishPage(uint16_t pageNo);
    bool ChangeToPage(uint32_t pageNo);
    uint32_t AddObject(CNDFIDObject* pObject, uint8_t kind, bool bGlobal, CNDFPage* page);
    bool AddShareObject(CNDFIDObject* object);
    CNDFIDObject* GetSharedObject(uint32_t id, uint16_t objectType);
    CNDFRecord* FindRecord(uint16_t pageNo, uint8_t recordType);
    bool AddRecord(CNDFRecord* record);
    CNDFShareObject* FindShareObject(uint16_t objectType);
    uint32_t GetPageCount();
    void SetWorkingPageForReading(CNDFPage* page);
    void SetImportingPage(CNDFPage* page);
    CNDFPage* GetWorkingPageForReading() const { return m_pWorkingPage; }
    CNDFPage* GetImportingPage() const { return m_pImportingPage; }
    const std::vector<CNDFRecord*>& GetPageList() const { return m_pageList; }
    const std::vector<CNDFRecord*>& GetShareList() const { return m_shareList; }

    void HandleCmdMessage(CNDFCmdBase* command) override;

    // Sharing tables: the host adds them; the document owns them.
    void AddSharingObjectTable(CNDFSharingObjectTable* table) { m_sharingTables.emplace_back(table); }
    void SetAvailableTable(CNDFSharingObjectTable* table) { m_pObjectTableAvailable.reset(table); }
    uint16_t GetSharingObjectTableCount() const { return static_cast<uint16_t>(m_sharingTables.size()); }
    CNDFSharingObjectTable* GetSharingObjectTableAt(uint16_t usPosition) const;
    void* IsSharingObjectSaved(uint32_t id);
    void SetSharingObject(uint32_t id, void* value);

    // Writes the document as one ".NDF" file; an empty name takes the title.
    bool FileSaveAs(const char* lpszFileName);
    bool SaveShareObjectToNDF(CNDFShareObject* shareObject, CNDFArchive* output);
    bool SaveRecordToNDF(CNDFRecord* page, CNDFArchive* output);

private:
    void CreateTempDir();
    void DestoryTempDir();
    void SendToViews(uint32_t commandID, uint32_t pageNo);
    std::string SaveFileName(const char* lpszFileName) const;
    bool WriteDocument(CNDFArchive* output);

    CNDFPage* m_pWorkingPage = nullptr;
    CNDFPage* m_pImportingPage = nullptr;
    std::unique_ptr<CNDFRecord> m_pLeadingRecord;
    std::unique_ptr<CNDFRecord> m_pClosingRecord;
    std::vector<CNDFRecord*> m_pageList;
    std::vector<CNDFRecord*> m_shareList;
    std::unique_ptr<CNDFDocumentHeader> m_pDocHeader;
    std::string m_szDocumentName;
    bool m_bModified = false;
    std::string m_szTempDir;
    std::vector<std::unique_ptr<CNDFSharingObjectTable>> m_sharingTables;
    std::unique_ptr<CNDFSharingObjectTable> m_pObjectTableAvailable;
};
