#pragma once

class CNDFArchive;
class CNDFDocument;
class CNDFIDObject;
class CNDFPage;

// How deep stored objects may nest (a general shape holds drawing objects, which may be shapes
// again), a page's own objects counting as depth 1: stored data must not be able to exhaust the
// stack.
constexpr int kNDFMaxObjectNesting = 16;

// Creates and reads the object stored at the archive's position and leaves the archive after its
// record, whatever the object itself consumed. Null, with the archive's read error set, when the
// record names no class, claims more bytes than remain, nests deeper than kNDFMaxObjectNesting, or
// does not read.
CNDFIDObject* NDFReadNextObject(CNDFArchive* archive, CNDFDocument* document, CNDFPage* page);
