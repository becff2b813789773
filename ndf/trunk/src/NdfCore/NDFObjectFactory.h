#pragma once

#include <cstdint>

class CNDFArchive;
class CNDFIDObject;

// A new, empty object of the class the keys name, or null. The last three keys matter only for
// shapes of the auto-shape class.
CNDFIDObject* CreateObject(uint8_t objectType, uint8_t shapeClass, uint8_t firstAutoShapeByte,
                           uint8_t secondAutoShapeByte);
// Looks ahead at the object stored at the archive's position and creates it; the archive is left
// at the object's first byte and *size holds the stored object size. Null when the keys name no
// class or the data end before the keys.
CNDFIDObject* ReadObject(CNDFArchive* archive, uint32_t* size);
// Pens, brushes, bitmaps, regions, fonts, font descriptors, glyph outlines and strings.
bool IsGDIObject(CNDFIDObject* pObject);
