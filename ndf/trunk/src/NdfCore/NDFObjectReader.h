#pragma once

class CNDFArchive;
class CNDFDocument;
class CNDFIDObject;
class CNDFPage;

// Creates and reads the object stored at the archive's position and leaves the archive after its
// record, whatever the object itself consumed. Null, with the archive's read error set, when the
// record names no class, claims more bytes than remain, or does not read.
CNDFIDObject* NDFReadNextObject(CNDFArchive* archive, CNDFDocument* document, CNDFPage* page);
