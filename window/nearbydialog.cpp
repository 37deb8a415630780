/*
 * Runs one search at a time in the background and shows its progress, then its finds as clickable
 * thumbnails. The search's callbacks arrive on its own thread, so they only post queued calls to
 * the dialog's thread, where the widgets, the found list and the search object are touched. Each
 * queued call carries the generation of its search, and one left over from a replaced search
 * changes nothing on show. A click on a thumbnail emits the map of the member at the same row.
 */
#include "nearbydialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace window {

namespace {

// The --set of a member, every parameter that differs from the window's
// map, as --search prints it.
QString setOf(const orbit::MapParameters& map)
{
    return QString::fromStdString(orbit::setText(map));
}

} // namespace

NearbyDialog::NearbyDialog(QWidget* parent, int threads)
    : QDialog(parent), m_threads(threads), m_status(new QLabel(this)), m_progress(new QProgressBar(this)),
      m_members(new QListWidget(this)), m_callOff(new QPushButton(QStringLiteral("Call &off"), this))
{
    setWindowTitle(QStringLiteral("orbitplot: search nearby"));
    setModal(false);
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_progress->setRange(0, 1000);
    m_members->setViewMode(QListView::IconMode);
    m_members->setIconSize(QSize(256, 192));
    m_members->setGridSize(QSize(272, 224));
    m_members->setResizeMode(QListView::Adjust);
    m_members->setMovement(QListView::Static);
    m_members->setUniformItemSizes(true);
    // Room for three columns and two rows of grid cells with a margin: 840 by 456.
    m_members->setMinimumSize(3 * 272 + 24, 2 * 224 + 8);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(m_callOff, QDialogButtonBox::ActionRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addWidget(m_members, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &NearbyDialog::reject);
    connect(m_callOff, &QPushButton::clicked, this, &NearbyDialog::callOff);
    connect(m_members, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // Items are added in the order of m_found, so the row is also the index there.
        const int k = m_members->row(item);
        if (k >= 0 && std::size_t(k) < m_found.size())
            emit memberChosen(m_found[std::size_t(k)].member.map);
    });
    m_callOff->setEnabled(false);
}

NearbyDialog::~NearbyDialog()
{
    // Calls the search off and joins its thread while the members its callbacks use are still
    // alive.
    m_search.reset();
}

void NearbyDialog::reject()
{
    // This only raises a flag and returns; the search's end arrives later and showFound handles it
    // with the dialog hidden.
    callOff();
    QDialog::reject();
}

void NearbyDialog::searchAround(const orbit::MapParameters& map)
{
    // The search before ends first: only one at a time walks.
    m_search.reset();
    // Reports of the earlier search may still wait in the event queue; the new number makes them
    // stale.
    const int generation = ++m_generation;
    const scan::SearchRequest request = NearbySearch::around(map, ++m_seed);
    m_found.clear();
    m_members->clear();
    m_progress->setValue(0);
    m_progress->show();
    m_callOff->setEnabled(true);
    const QString set = setOf(map);
    m_status->setText(QStringLiteral("Searching %1 members near the map for chaos: orbitplot --search %1 --spread %2 "
                                     "--steps %3 --skip %4 --seed %5%6")
                          .arg(request.members)
                          .arg(request.spread)
                          .arg(request.steps)
                          .arg(request.skip)
                          .arg(request.seed)
                          .arg(set.isEmpty() ? QString() : QStringLiteral(" --set ") + set));
    // Lets the first report through; set before the constructor below, which starts the thread.
    m_progressShown = true;
    m_search = std::make_unique<NearbySearch>(
        request, m_threads,
        [this, generation](std::int64_t done, std::int64_t all) {
            // Shown once the last is: a search tells more often than a
            // window need show it.
            if (m_progressShown.exchange(false))
                QMetaObject::invokeMethod(
                    this, [this, generation, done, all] { showProgress(generation, done, all); },
                    Qt::QueuedConnection);
        },
        [this, generation](std::vector<NearbySearch::Found> found, QString failure, bool calledOff) {
            // Queued, since showFound destroys the search, which joins its thread, and a thread
            // cannot join itself.
            QMetaObject::invokeMethod(
                this,
                [this, generation, found = std::move(found), failure, calledOff]() mutable {
                    showFound(generation, std::move(found), failure, calledOff);
                },
                Qt::QueuedConnection);
        });
    show();
    raise();
}

void NearbyDialog::callOff()
{
    if (m_search)
        m_search->callOff();
}

void NearbyDialog::showProgress(int generation, std::int64_t done, std::int64_t all)
{
    // Raised even for a stale report: successive searches share the flag, and while it is down no
    // further progress is posted.
    m_progressShown = true;
    if (generation != m_generation || all <= 0)
        return;
    // With 400 of 500 done the bar stands at 800 of its 1000.
    m_progress->setValue(int(1000 * done / all));
}

void NearbyDialog::showFound(int generation, std::vector<NearbySearch::Found> found, const QString& failure,
                             bool calledOff)
{
    // A replaced search ends here without searchEnded, and so cannot destroy its successor.
    if (generation != m_generation)
        return;
    // Posting this call was the thread's last task, so the join hardly waits.
    m_search.reset();
    m_callOff->setEnabled(false);
    m_progress->hide();
    m_found = std::move(found);
    if (calledOff)
        m_status->setText(QStringLiteral("The search was called off."));
    else if (!failure.isEmpty())
        m_status->setText(QStringLiteral("The search failed: %1").arg(failure));
    else if (m_found.empty())
        m_status->setText(QStringLiteral("No chaotic member was found near the map."));
    else
        m_status->setText(QStringLiteral("%1 chaotic members found; click one to explore it.").arg(m_found.size()));
    for (const NearbySearch::Found& each : m_found) {
        char figures[120];
        std::snprintf(figures, sizeof figures, "largest exponent %.4g, Kaplan-Yorke %.3f", each.member.exponents[0],
                      each.member.kaplanYorke);
        // The list given as parent takes the item in and owns it.
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(each.thumbnail)),
                                         QStringLiteral("member %1").arg(each.member.index), m_members);
        item->setToolTip(QString::fromLatin1(figures) + QStringLiteral("\n--set ") + setOf(each.member.map));
    }
    emit searchEnded();
}

} // namespace window
