/*
 * Gives derived classes virtual hooks whose defaults do nothing, so a class overrides what it
 * needs. The default serialize calls report success without touching the archive, which goes with
 * a default size of 0.
 */
#pragma once

#include <cstdint>

class CNDFArchive;

// Root of every serialisable class of the document library.
class CNDFObject {
public:
    CNDFObject() = default;
    CNDFObject(const CNDFObject&) = delete;
    CNDFObject& operator=(const CNDFObject&) = delete;
    // Lets a delete through a base pointer run the derived destructor.
    virtual ~CNDFObject() = default;

    virtual bool ReservedQueryA(int32_t, int32_t) { return false; }
    virtual bool ReservedQueryB(int32_t, int32_t) { return false; }
    virtual void ReservedNotifyA(void*) {}
    virtual void ReservedNotifyB(float, float, float, float, float, float) {}
    virtual uint32_t GetSerializeSize() { return 0; }
    virtual bool SerializeToArchive(CNDFArchive*) { return true; }
    virtual bool SerializeFromArchive(CNDFArchive*) { return true; }
    virtual void ReservedNotifyC(void*) {}
    virtual bool ReservedQueryC(int32_t, int32_t, int32_t) { return false; }
};
