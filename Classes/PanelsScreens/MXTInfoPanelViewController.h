// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/Value.h"
#include "platform/ui/Label.h"
#include "platform/ui/lists/TableViewController.h"

namespace mixlo {

// "Info": the help videos, tips and the handbook, online help and a support
// mail, the accessories, the maker's social channels and other applications,
// and the About page, above the version and copyright. Pages of the
// application push onto its navigation; web addresses open in the desktop's
// browser. Main thread only.
class MXTInfoPanelViewController : public TableViewController {
    MIXLO_OBJECT(MXTInfoPanelViewController)
public:
    enum Section { Videos, Help, Accessories, Social, RelatedApps, About, kSectionCount };

    MXTInfoPanelViewController();

    Label* versionLabel() const { return versionLabel_.get(); }
    Label* copyrightLabel() const { return copyrightLabel_.get(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) const override { return orientation != 2; }

    int numberOfSections(TableView&) override { return kSectionCount; }
    int numberOfRows(TableView&, int section) override;
    std::string titleForHeader(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    Ref<View> viewForFooter(TableView&, int section) override;
    double heightForFooter(TableView&, int section) override;
    void didSelectRow(TableView& table, IndexPath path) override;

private:
    const Array& socialChannels();
    const Array& relatedApps();

    Ref<Label> versionLabel_, copyrightLabel_;
    Ref<View> versionFooterView_;
    Array socialChannels_, relatedApps_;
    bool listsRead_ = false;
};

}  // namespace mixlo
