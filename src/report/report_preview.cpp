/*
 * Shows a laid-out report page by page as pictures in a modal dialog. Buttons, shortcuts and the
 * zoom box all lead to showPage or setZoom, which change the current page or zoom and call render.
 * That one method draws the picture anew and brings the page label and the turning buttons into
 * line with it, so a change of either value must be followed by render.
 */
#include "report/report_preview.h"

#include "core/error_handler.h"
#include "report/report_render.h"
#include "ui/form_conventions.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Screen pictures are drawn at this resolution times the zoom.
constexpr double kScreenDpi = 96;
// The constructor selects index 2, the factor 1, which matches the initial m_zoom; keep the two
// together when changing this list.
const double kZooms[] = {0.5, 0.75, 1, 1.5, 2, 3};

} // namespace

Tfrm_Elonezet::Tfrm_Elonezet(const ReportDocument& document, std::function<void()> onPrint, QWidget* parent)
    : QDialog(parent), m_document(document), m_onPrint(std::move(onPrint))
{
    setObjectName(QStringLiteral("frm_Elonezet"));
    setWindowTitle(QStringLiteral("Nyomtatási kép"));

    bElso = new QPushButton(QStringLiteral("<<"), this);
    bElso->setToolTip(QStringLiteral("Első oldal"));
    bElozo = new QPushButton(QStringLiteral("<"), this);
    bElozo->setToolTip(QStringLiteral("Előző oldal (PgUp)"));
    lOldal = new QLabel(this);
    bKovetkezo = new QPushButton(QStringLiteral(">"), this);
    bKovetkezo->setToolTip(QStringLiteral("Következő oldal (PgDn)"));
    bUtolso = new QPushButton(QStringLiteral(">>"), this);
    bUtolso->setToolTip(QStringLiteral("Utolsó oldal"));
    cbNagyitas = new QComboBox(this);
    // The label shows the percentage and the item's data keeps the factor, so 0.75 appears as
    // "75%" and setZoom receives 0.75.
    for (double z : kZooms)
        cbNagyitas->addItem(QStringLiteral("%1%").arg(qRound(z * 100)), z);
    cbNagyitas->setToolTip(QStringLiteral("Nagyítás (Ctrl + / Ctrl -)"));
    bNyomtat = new QPushButton(QStringLiteral("Nyomtat"), this);
    bNyomtat->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // An empty callback hides the button, the one control here that calls m_onPrint.
    bNyomtat->setVisible(bool(m_onPrint));
    bBezar = new QPushButton(QStringLiteral("Bezár"), this);

    auto* bar = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{bElso, bElozo, lOldal, bKovetkezo, bUtolso, cbNagyitas})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(bNyomtat);
    bar->addWidget(bBezar);

    // Made without a parent because QScrollArea::setWidget takes ownership of it.
    lKep = new QLabel;
    lKep->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll = new QScrollArea(this);
    scroll->setWidget(lKep);
    // The label grows to fill the viewport, so its own alignment centres a picture smaller than
    // the window.
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignHCenter);
    scroll->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll, 1);

    connect(bElso, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(bElozo, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(bKovetkezo, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(bUtolso, &QPushButton::clicked, this, [this] { showPage(pageCount() - 1); });
    // Connected after the box is filled: adding the first item makes it current, which would
    // otherwise set the zoom to 50%.
    connect(cbNagyitas, &QComboBox::currentIndexChanged, this,
            [this](int i) { setZoom(cbNagyitas->itemData(i).toDouble()); });
    connect(bNyomtat, &QPushButton::clicked, this, [this] {
        RunAction(objectName(), QStringLiteral("aNyomtat"), [this] { m_onPrint(); });
    });
    connect(bBezar, &QPushButton::clicked, this, &QDialog::reject);
    // Moves the box rather than the zoom, so both stay in step. At the last entry, 300%, a further
    // step up leaves the index unchanged and nothing is redrawn.
    auto zoomStep = [this](int step) {
        cbNagyitas->setCurrentIndex(std::clamp(cbNagyitas->currentIndex() + step, 0, cbNagyitas->count() - 1));
    };
    connect(new QShortcut(QKeySequence(Qt::Key_PageDown), this), &QShortcut::activated, this,
            [this] { showPage(m_page + 1); });
    connect(new QShortcut(QKeySequence(Qt::Key_PageUp), this), &QShortcut::activated, this,
            [this] { showPage(m_page - 1); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus), this), &QShortcut::activated, this,
            [zoomStep] { zoomStep(1); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus), this), &QShortcut::activated, this,
            [zoomStep] { zoomStep(-1); });

    // This reaches setZoom with the value m_zoom already has and draws nothing, so the first
    // picture needs the render call below.
    cbNagyitas->setCurrentIndex(2);
    resize(520, 700);
    ApplyFormConventions(this, FormOptions{PlacementKind::PositionAndSize, 0, false, true});
    render();
    bBezar->setFocus();
}

void Tfrm_Elonezet::showPage(int page)
{
    // With 3 pages a request for page 5 gives 2; with no pages the inner max keeps the upper bound
    // at 0, as std::clamp needs.
    const int p = std::clamp(page, 0, std::max(pageCount() - 1, 0));
    if (p == m_page && !m_image.isNull())
        return;
    m_page = p;
    render();
}

void Tfrm_Elonezet::setZoom(double zoom)
{
    // A direct call changes the picture but does not move the zoom box.
    if (zoom <= 0 || zoom == m_zoom)
        return;
    m_zoom = zoom;
    render();
}

void Tfrm_Elonezet::render()
{
    // The page is painted again at the new resolution, not stretched: zoom 1.5 gives 144 dpi, so a
    // 210 mm wide page becomes 1191 pixels.
    m_image = RenderReportPage(m_document, m_page, kScreenDpi * m_zoom);
    lKep->setPixmap(QPixmap::fromImage(m_image));
    // A document without pages shows "0 / 0" over a blank sheet.
    lOldal->setText(QStringLiteral("%1 / %2").arg(pageCount() == 0 ? 0 : m_page + 1).arg(pageCount()));
    bElso->setEnabled(m_page > 0);
    bElozo->setEnabled(m_page > 0);
    bKovetkezo->setEnabled(m_page + 1 < pageCount());
    bUtolso->setEnabled(m_page + 1 < pageCount());
}

void ShowReportPreview(const ReportDocument& document, const std::function<void()>& onPrint)
{
    Tfrm_Elonezet preview(document, onPrint);
    preview.exec();
}
