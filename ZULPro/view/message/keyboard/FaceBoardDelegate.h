#pragma once
// Told of the emoticon board's choices: an emoticon by its number, or the delete key.

class FaceBoardDelegate {
public:
    virtual ~FaceBoardDelegate() = default;
    virtual void didSelectFace(long index) {}
    virtual void didSelectFaceBoard() {}
    virtual void deleteFace() {}
};
