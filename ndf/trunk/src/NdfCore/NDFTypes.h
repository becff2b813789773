#pragma once

#include <cstddef>
#include <cstdint>

#include "ndf/trunk/src/Util/NDFString.h"

constexpr uint32_t NDF_NO_OBJECT = 0xFFFFFFFF;  // "no object" in a stored object reference
constexpr size_t NDF_MAX_PATH = 260;

// Object types: the first byte of every stored object and the keys of the page and share tables.
enum NDFObjectType : uint8_t {
    NDF_OBJ_PATH = 1,
    NDF_OBJ_PATTERN = 2,
    NDF_OBJ_BITMAPBLT = 3,
    NDF_OBJ_REGIONDRAW = 4,
    NDF_OBJ_TEXT = 5,
    NDF_OBJ_CLIP = 6,
    NDF_OBJ_DRAWINGGLYPH = 7,
    NDF_OBJ_RAWDATA = 16,
    NDF_OBJ_PEN = 32,
    NDF_OBJ_BRUSH = 33,
    NDF_OBJ_BITMAP = 34,
    NDF_OBJ_REGION = 35,
    NDF_OBJ_FONTDESCRIPTOR = 36,
    NDF_OBJ_FONT = 37,
    NDF_OBJ_GLYPHOUTLINE = 39,
    NDF_OBJ_STRING = 48,
    NDF_OBJ_SHAPEGROUP = 80,
    NDF_OBJ_SHAPE = 81,
    NDF_OBJ_FILLFORMAT = 82,
    NDF_OBJ_STROKELINEFORMAT = 83,
    NDF_OBJ_ACTIONSETTINGS = 84,
    NDF_OBJ_ANIMATIONSETTINGS = 85,
    NDF_OBJ_SHADOWFORMAT = 86,
    NDF_OBJ_THREEDFORMAT = 87,
    NDF_OBJ_SOUND = 88,
    NDF_OBJ_VIDEO = 89,
    NDF_OBJ_TEXTBOX = 90,
    NDF_OBJ_RULER = 91,
    NDF_OBJ_PARAGRAPH = 92,
    NDF_OBJ_EFFECT = 93,
    NDF_OBJ_PPTXPROPERTYEX = 94,
    NDF_OBJ_EMBEDDEDOLEOBJECT = 96,
};

// Shape classes: the first byte after the header of an object of type NDF_OBJ_SHAPE.
enum NDFShapeClass : uint8_t {
    NDF_SHAPE_GENERAL = 0,
    NDF_SHAPE_AUTO = 1,
    NDF_SHAPE_PICTURE = 13,
    NDF_SHAPE_MEDIA = 16,
};

constexpr uint8_t NDF_AUTOSHAPE_POLYLINE = 201;
constexpr uint8_t NDF_AUTOSHAPE_FREEFORM = 202;
