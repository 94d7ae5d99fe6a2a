#pragma once
#include <memory>

#include "ui/ListScreen.h"

class ProfileStore;

// One row of the profile list: the profile's name and creation date; pressing it selects the profile.
class ProfileListItem : public engine::Cloneable<ProfileListItem, ListRow> {
public:
    const char* typeName() const override { return "ProfileListItem"; }

    void bind(std::shared_ptr<ProfileStore> profile);
    const std::shared_ptr<ProfileStore>& profile() const { return profile_; }
    void press() override;

protected:
    bool isSelected() const override;

private:
    std::shared_ptr<ProfileStore> profile_;
};
