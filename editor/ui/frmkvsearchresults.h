#pragma once
#include <QWidget>
#include <cstdint>

class frmKVSearchResults : public QWidget {
    Q_OBJECT
public:
    explicit frmKVSearchResults(QWidget *parent = nullptr);

    // Rebuilds the list from kv::state().SearchResults.
    void PopulateResList();

};
