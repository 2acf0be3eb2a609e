// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/ui/lists/TableViewController.h"

namespace mixlo {

class PViTunesStoreSelectionViewController;

class PViTunesStoreSelectionViewControllerDelegate {
public:
    virtual ~PViTunesStoreSelectionViewControllerDelegate() = default;
    virtual void iTunesStoreSelectionViewControllerDidFinish(PViTunesStoreSelectionViewController& picker) = 0;
};

// The store-country picker: the shipped store countries by their names in
// the user's language, sorted, the chosen one checked. A tap moves the check;
// Done hands the choice to the delegate. Main thread.
class PViTunesStoreSelectionViewController : public TableViewController {
    MIXLO_OBJECT(PViTunesStoreSelectionViewController)
public:
    static constexpr const char* kCellIdentifier = "PViTunesStoreCell";

    // `selected` is the current store country, as stored.
    explicit PViTunesStoreSelectionViewController(std::string selected);

    // Not retained.
    void setDelegate(PViTunesStoreSelectionViewControllerDelegate* delegate) { delegate_ = delegate; }
    const std::string& selectedStoreContryCode() const { return selected_; }
    const std::vector<std::string>& stores() const { return stores_; }
    void done();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;

protected:
    int numberOfRows(TableView&, int) override { return static_cast<int>(stores_.size()); }
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    void didSelectRow(TableView& table, IndexPath path) override;

private:
    int selectedRow() const;

    std::string selected_;
    PViTunesStoreSelectionViewControllerDelegate* delegate_ = nullptr;
    std::vector<std::string> stores_;
    std::map<std::string, std::string> countryToCountryCodeStoreMappings_;
};

}  // namespace mixlo
