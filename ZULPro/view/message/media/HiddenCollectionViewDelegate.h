#pragma once

// Told when a finger starts drawing on the picture, so the palette can close.
class HiddenCollectionViewDelegate {
public:
    virtual ~HiddenCollectionViewDelegate() = default;
    virtual void hideCollectionView() {}
};
