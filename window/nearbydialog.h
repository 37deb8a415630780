#pragma once

#include "nearbysearch.h"

#include <QDialog>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace window {

// The explorer's search nearby, shown: how far it came, then the members
// found, a thumbnail each; clicking one asks for its map. The window
// behind it answers all the while.
class NearbyDialog : public QDialog {
    Q_OBJECT

public:
    explicit NearbyDialog(QWidget* parent, int threads = 0);
    ~NearbyDialog() override;

    // Searches around `map`, calling off a search still running; each
    // search of the window with the next seed, so that another finds others.
    void searchAround(const orbit::MapParameters& map);
    // Calls off the search running, if one is.
    void callOff();
    // Closed, by its button, Escape or the window manager: the search
    // is called off with it.
    void reject() override;

signals:
    void memberChosen(const orbit::MapParameters& map);
    // A search ended: found, failed or called off.
    void searchEnded();

private:
    void showProgress(int generation, std::int64_t done, std::int64_t all);
    void showFound(int generation, std::vector<NearbySearch::Found> found, const QString& failure, bool calledOff);

    int m_threads;
    std::uint64_t m_seed = 0;
    int m_generation = 0;
    std::atomic<bool> m_progressShown{true};
    QLabel* m_status;
    QProgressBar* m_progress;
    QListWidget* m_members;
    QPushButton* m_callOff;
    std::vector<NearbySearch::Found> m_found;
    std::unique_ptr<NearbySearch> m_search; // last: it calls into the above
};

} // namespace window
