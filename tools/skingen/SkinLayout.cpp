/*
 * Describes the skin's windows as data: for each one a configuration file name, a size, a
 * background style, a title height, a set of text values and a list of controls with their
 * rectangles. Small helpers make single controls and values, one builder per window or kind of
 * window puts them together, and Windows() collects the results. The control kind decides what
 * SkinImagePainter draws, so a rectangle that is only to be named is entered as a Label. The play
 * bar's cells are shared with the painter through PlayButtons() and PlayCellSize(), which keeps
 * the named rectangles and the sprite in step.
 */
#include "SkinLayout.h"

#include "SkinPalette.h"

namespace {

using K = SkinControlKind;

// Rectangles are given as left, top, right, bottom with right and bottom exclusive.
QRect R(int l, int t, int r, int b)
{
    // QRect takes a width and height, so the exclusive edges are subtracted: R(136, 3, 156, 23) is
    // 20 by 20 pixels.
    return QRect(l, t, r - l, b - t);
}

QString sizeText(int w, int h)
{
    return QStringLiteral("%1,%2").arg(w).arg(h);
}

const QRect kDeploy = R(136, 3, 156, 23);  // right_config.ini's Deploy_Position, used by three panels
const int kBand = 26;                      // collapsed height of a right-bar panel

// Section and key together name the rectangle, and the glyph is what the painter draws there. The
// same key may appear again under another section, as several captions and combos do.
SkinControl button(const QString& key, const QRect& rect, const QString& glyph,
                   K kind = K::IconButton, const QString& section = QStringLiteral("MainButtons"))
{
    return SkinControl{section, key, rect, kind, glyph};
}

// Labels are not painted, so this records a place for text and leaves the background picture clear
// there.
SkinControl text(const QString& key, const QRect& rect, const QString& section = QStringLiteral("StaticText"))
{
    return SkinControl{section, key, rect, K::Label, QString()};
}

SkinControl combo(const QString& key, const QRect& rect)
{
    return SkinControl{QStringLiteral("ComboBox"), key, rect, K::Combo, QString()};
}

SkinControl textButton(const QString& key, const QRect& rect)
{
    return SkinControl{QStringLiteral("MainButtons"), key, rect, K::TextButton, QString()};
}

// Stores the size as text, for example "1024,30" under MainSettings/MainWindow_Size.
void setSize(SkinWindow& w, const QString& key, int width, int height)
{
    w.values[QStringLiteral("MainSettings/") + key] = sizeText(width, height);
}

// Goes through the palette, so that the colours named in the values are the same ones the painter
// uses.
void setColour(SkinWindow& w, const QString& section, const QString& key, const QColor& c)
{
    w.values[section + QLatin1Char('/') + key] = SkinPalette::Triple(c);
}

// The three buttons are 34 wide at a step of 38, ending 4 pixels before the right edge at 1024.
// They stop at y 28 and so stay clear of the border, which the painter draws on row 29.
SkinWindow titleBar()
{
    SkinWindow w{QStringLiteral("TitleBar_config.ini"), QSize(1024, 30), SkinStyle::TitleBar, 30, {}, {}};
    setSize(w, QStringLiteral("MainWindow_Size"), 1024, 30);
    setColour(w, QStringLiteral("StaticText"), QStringLiteral("TiltleInfo_BackColor"), SkinPalette::titleBg);
    setColour(w, QStringLiteral("StaticText"), QStringLiteral("TiltleInfo_TextColor"), SkinPalette::text);
    w.controls = {
        {QString(), QString(), R(10, 5, 30, 25), K::Mark, QStringLiteral("logo")},
        // Above the bar's bottom border, which its background would cover.
        text(QStringLiteral("TiltleInfo_Position"), R(38, 0, 480, 29)),
        button(QStringLiteral("Minimize_Position"), R(910, 2, 944, 28), QStringLiteral("minimize")),
        button(QStringLiteral("SizeSwitch_Position"), R(948, 2, 982, 28), QStringLiteral("maximize")),
        button(QStringLiteral("Close_Position"), R(986, 2, 1020, 28), QStringLiteral("close"), K::CloseButton),
    };
    return w;
}

// Height and file are free, but the width also tells the painter which side the bar is on: below
// 100 it draws the edge on the right, otherwise on the left.
SkinWindow sideBar(const QString& file, int width, int height)
{
    SkinWindow w{file, QSize(width, height), SkinStyle::SideBar, 0, {}, {}};
    setSize(w, QStringLiteral("MainWindow_Size"), width, height);
    return w;
}

// The painter's two vertical separators at x 74 and 490 have fixed positions chosen for these
// columns, so a button moved or added here can run into them.
SkinWindow bottomBar()
{
    SkinWindow w{QStringLiteral("bottom_config.ini"), QSize(1024, 115), SkinStyle::BottomBar, 0, {}, {}};
    setSize(w, QStringLiteral("MainWindow_Size"), 1024, 115);
    w.controls << button(QStringLiteral("RealSmooth_Position"), R(20, 34, 64, 78), QStringLiteral("fluency"));
    // Layout buttons in screen order; each shows the layout it selects.
    const int counts[] = {1, 4, 6, 7, 8, 9, 13, 16};
    int x = 84;
    // The number builds both the key and the glyph name: 4 gives 4Win_Position and layout4.
    // Buttons are 44 wide at a step of 50, so the eighth runs from 434 to 478. A new count needs a
    // glyph of that name, since an unknown glyph draws nothing.
    for (int n : counts) {
        w.controls << button(QStringLiteral("%1Win_Position").arg(n), R(x, 34, x + 44, 78),
                             QStringLiteral("layout%1").arg(n));
        x += 50;
    }
    // Three window buttons with their captions below them.
    struct Opener { const char* key; const char* glyph; int left; };
    const Opener openers[] = {{"RecManage", "playback", 516}, {"AlarmRec", "alarm", 596}, {"SchemeRun", "scheme", 676}};
    for (const Opener& o : openers) {
        const QString key = QString::fromLatin1(o.key);
        // Button and caption share one key, under MainButtons and StaticText. The caption is 80
        // wide, 14 more than the 52-pixel button on either side, so both are centred on the same
        // x: for left 516 the button spans 516 to 568 and the caption 502 to 582. With openers 80
        // apart the captions touch without overlapping.
        w.controls << button(key + QStringLiteral("_Position"), R(o.left, 18, o.left + 52, 70),
                             QString::fromLatin1(o.glyph));
        w.controls << text(key + QStringLiteral("_Position"), R(o.left - 14, 74, o.left + 66, 98));
        setColour(w, QStringLiteral("StaticText"), key + QStringLiteral("_TextColor"), SkinPalette::text);
    }
    return w;
}

// A panel's title label in its band, above the band's bottom border, which the label's filled box
// would cover (the label's rectangle is also where a click toggles the panel).
QRect titleInBand(int right)
{
    return R(10, 0, right, kBand - 1);
}

// A right-bar panel: title band with its label, expanded size, collapsed to the band.
SkinWindow panel(const QString& file, int height, const QString& titleKeyRect = QStringLiteral("TiltleInfo_Position"))
{
    // The width of 162 is that of the right bar. The title ends at x 130, which leaves the square
    // from 136 to 156 free for the deploy or menu picture in the band.
    SkinWindow w{file, QSize(162, height), SkinStyle::Panel, kBand, {}, {}};
    setSize(w, QStringLiteral("MainWindow_Size"), 162, height);
    setSize(w, QStringLiteral("MinWindow_Size"), 162, kBand);
    w.controls << text(titleKeyRect, titleInBand(130));
    return w;
}

// The back colour is the band's own, so a label filled with it blends into the painted band.
void panelTitleColours(SkinWindow& w, bool withBack)
{
    setColour(w, QStringLiteral("StaticText"), QStringLiteral("TiltleInfo_TextColor"), SkinPalette::text);
    if (withBack)
        setColour(w, QStringLiteral("StaticText"), QStringLiteral("TiltleInfo_BackColor"), SkinPalette::bandBg);
}

// A deploy arrow at the right bar's deploy rectangle (drawn in the panel, placed by right_config.ini).
SkinControl deployPicture()
{
    return SkinControl{QString(), QString(), kDeploy, K::IconButton, QStringLiteral("deploy")};
}

// The inset is drawn one pixel larger than the tree on each side so that its frame stays visible
// around it. The tree covers 14 to 151 across and 29 to 494 down, the inset 13 to 152 and 28 to
// 495. The panel's size and these figures have to change together.
SkinWindow devPanel()
{
    SkinWindow w = panel(QStringLiteral("DEV_config.ini"), 500);
    panelTitleColours(w, true);
    w.controls << deployPicture();
    // The device tree stands at x 14, y band + 3, width - 25 wide, height - 35 high.
    w.controls << SkinControl{QString(), QString(), R(13, kBand + 2, 13 + 137 + 2, kBand + 2 + 465 + 2), K::Inset, QString()};
    return w;
}

// Built without panel(), because the title must stop at x 106 here to make room for the lock
// button at 112, next to the deploy picture at 136.
SkinWindow ptz8Panel()
{
    SkinWindow w{QStringLiteral("PTZ8_config.ini"), QSize(162, 272), SkinStyle::Panel, kBand, {}, {}};
    setSize(w, QStringLiteral("MainWindow_Size"), 162, 272);
    setSize(w, QStringLiteral("MinWindow_Size"), 162, kBand);
    panelTitleColours(w, true);
    w.controls << text(QStringLiteral("TiltleInfo_Position"), titleInBand(106));
    w.controls << button(QStringLiteral("Lock_Position"), R(112, 3, 132, 23), QStringLiteral("lock"));
    w.controls << deployPicture();
    // Direction pad: three rows of three, the rapid-position button in the middle.
    const char* grid[3][3] = {{"Leftup", "Up", "Rightup"}, {"Left", "Sit", "Right"}, {"Leftdown", "Down", "Rightdown"}};
    // Must match grid cell by cell: the same row and column supply the key from one table and the
    // picture from the other.
    const char* glyphs[3][3] = {{"upleft", "up", "upright"}, {"left", "sit", "right"}, {"downleft", "down", "downright"}};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Three 34-pixel buttons with gaps of 4 take 110 pixels, and starting at 26 centres
            // them in the width of 162. The last row ends at y 144, above the step row at 152.
            const int l = 26 + col * 38, t = 34 + row * 38;
            w.controls << button(QString::fromLatin1(grid[row][col]) + QStringLiteral("_Position"),
                                 R(l, t, l + 34, t + 34), QString::fromLatin1(glyphs[row][col]));
        }
    }
    w.controls << text(QStringLiteral("Step_Position"), R(12, 152, 60, 176));
    w.controls << combo(QStringLiteral("Step_Position"), R(64, 152, 150, 176));
    setColour(w, QStringLiteral("StaticText"), QStringLiteral("Step_BackColor"), SkinPalette::panelBg);
    setColour(w, QStringLiteral("StaticText"), QStringLiteral("Step_TextColor"), SkinPalette::text);
    struct Lens { const char* label; const char* add; const char* reduce; int top; };
    const Lens lenses[] = {{"Zoom", "Addzoom", "Reducezoom", 182},
                           {"Focus", "Addfocus", "Reducefocus", 212},
                           {"Aperture", "Addaperture", "Reduceaperture", 242}};
    // Each lens row has minus on the left, the label in the middle and plus on the right. Rows are
    // 30 apart and the last ends at 266, inside the height of 272.
    for (const Lens& l : lenses) {
        const QString label = QString::fromLatin1(l.label);
        w.controls << button(QString::fromLatin1(l.reduce) + QStringLiteral("_Position"),
                             R(12, l.top, 40, l.top + 24), QStringLiteral("minus"));
        w.controls << text(label + QStringLiteral("_Position"), R(44, l.top, 118, l.top + 24));
        w.controls << button(QString::fromLatin1(l.add) + QStringLiteral("_Position"),
                             R(122, l.top, 150, l.top + 24), QStringLiteral("plus"));
        setColour(w, QStringLiteral("StaticText"), label + QStringLiteral("_BackColor"), SkinPalette::panelBg);
        setColour(w, QStringLiteral("StaticText"), label + QStringLiteral("_TextColor"), SkinPalette::text);
    }
    return w;
}

// Two columns of 71 pixels, 8 to 79 and 83 to 154, leave a margin of 8 on both sides and a gap of
// 4 between them.
SkinWindow ptzPanel()
{
    SkinWindow w = panel(QStringLiteral("PTZ_config.ini"), 302);
    panelTitleColours(w, false);
    w.controls << deployPicture();
    const char* functions[3][2] = {{"Aux", "Flip"}, {"AutoScan", "AutoPan"}, {"Light", "Wiper"}};
    for (int row = 0; row < 3; ++row) {
        // Rows start at 34, 62 and 90, so the last ends at 114, just above the first group at 122.
        const int t = 34 + row * 28;
        w.controls << textButton(QString::fromLatin1(functions[row][0]) + QStringLiteral("_Position"), R(8, t, 79, t + 24));
        w.controls << textButton(QString::fromLatin1(functions[row][1]) + QStringLiteral("_Position"), R(83, t, 154, t + 24));
    }
    struct Group { const char* name; const char* run; const char* setup; int top; };
    const Group groups[] = {{"Preset", "GoPreset", "SetupPreset", 122},
                            {"AutoTour", "RunAutoTour", "SetupAutoTour", 182},
                            {"Pattern", "RunPattern", "SetupPattern", 242}};
    // A group takes 52 pixels: label and combo on the first line, its run and setup buttons 28
    // lower. The groups are 60 apart, so the last one, from 242, ends at 294 in a panel of 302.
    // Label and combo share a key but sit in different sections.
    for (const Group& g : groups) {
        const QString name = QString::fromLatin1(g.name);
        w.controls << text(name + QStringLiteral("_Position"), R(8, g.top, 80, g.top + 24));
        w.controls << combo(name + QStringLiteral("_Position"), R(84, g.top, 154, g.top + 24));
        w.controls << textButton(QString::fromLatin1(g.run) + QStringLiteral("_Position"), R(8, g.top + 28, 79, g.top + 52));
        w.controls << textButton(QString::fromLatin1(g.setup) + QStringLiteral("_Position"), R(83, g.top + 28, 154, g.top + 52));
        setColour(w, QStringLiteral("StaticText"), name + QStringLiteral("_TextColor"), SkinPalette::text);
    }
    return w;
}

// The menu button takes the rectangle that other panels give to the deploy picture, so a panel can
// hold only one of the two.
SkinWindow menuToolPanel()
{
    SkinWindow w = panel(QStringLiteral("menutool_config.ini"), 62);
    w.controls << button(QStringLiteral("Menu_Position"), kDeploy, QStringLiteral("menu"));
    w.controls << textButton(QStringLiteral("AlarmLinkVideo_Position"), R(8, 32, 154, 56));
    return w;
}

// Three buttons, 24 high at a step of 28, end at 112 and leave 8 pixels below. A further button
// needs a larger panel height as well.
SkinWindow menuManagePanel()
{
    SkinWindow w = panel(QStringLiteral("menumanagecfg_config.ini"), 120);
    panelTitleColours(w, true);
    w.values[QStringLiteral("MainSettings/Btn_TextColor")] = SkinPalette::Triple(SkinPalette::text);
    w.controls << button(QStringLiteral("Menu_Position"), kDeploy, QStringLiteral("menu"));
    w.controls << textButton(QStringLiteral("DevMge_Position"), R(8, 32, 154, 56));
    w.controls << textButton(QStringLiteral("SchMge_Position"), R(8, 60, 154, 84));
    w.controls << textButton(QStringLiteral("AlarmConfig_Position"), R(8, 88, 154, 112));
    return w;
}

SkinWindow rightBar()
{
    SkinWindow w = sideBar(QStringLiteral("right_config.ini"), 162, 723);
    // The panels draw the deploy picture; the bar only names its rectangle.
    w.controls << SkinControl{QStringLiteral("MainButtons"), QStringLiteral("Deploy_Position"), kDeploy, K::Label, QString()};
    return w;
}

SkinWindow notice()
{
    SkinWindow w{QStringLiteral("TaskNotification_config.ini"), QSize(300, 140), SkinStyle::Notice, 32, {}, {}};
    setSize(w, QStringLiteral("MainWindow_Size"), 300, 140);
    setColour(w, QStringLiteral("StaticText"), QStringLiteral("TiltleInfo_TextColor"), SkinPalette::text);
    setColour(w, QStringLiteral("StaticText"), QStringLiteral("MessageText_NormalColor"), SkinPalette::noticeText);
    setColour(w, QStringLiteral("StaticText"), QStringLiteral("MessageText_SelectColor"), SkinPalette::noticeHover);
    // Starts at y 2 to stay below the two accent rows at the top of a notice, and ends with the
    // title band at 32.
    w.controls << text(QStringLiteral("TiltleInfo_Position"), R(14, 2, 286, 32));
    w.controls << text(QStringLiteral("Message_Position"), R(14, 40, 286, 130));
    return w;
}

// The title buttons are placed from the right edge, so they follow any width. At 800 the close
// button spans 758 to 792 and the size button 720 to 754, both 26 high and centred in the 36-pixel
// band. The title gets the left half, which meets the size button only in dialogs narrower than
// 160.
SkinWindow dialog(const QString& file, int width, int height, bool sizeSwitch)
{
    SkinWindow w{file, QSize(width, height), SkinStyle::Dialog, 36, {}, {}};
    setSize(w, QStringLiteral("MainWindow_Size"), width, height);
    setColour(w, QStringLiteral("StaticText"), QStringLiteral("TiltleInfo_TextColor"), SkinPalette::text);
    w.controls << text(QStringLiteral("TiltleInfo_Position"), R(16, 0, width / 2, 36));
    if (sizeSwitch)
        w.controls << button(QStringLiteral("SizeSwitch_Position"), R(width - 80, 5, width - 46, 31), QStringLiteral("maximize"));
    w.controls << button(QStringLiteral("Close_Position"), R(width - 42, 5, width - 8, 31), QStringLiteral("close"),
                         K::CloseButton);
    return w;
}

SkinWindow alarmHistory()
{
    SkinWindow w = dialog(QStringLiteral("AlarmHistory_config.ini"), 900, 600, true);
    // The section name contains a space and must be kept exactly like that, as it forms part of
    // the value's key.
    setColour(w, QStringLiteral("Table View"), QStringLiteral("TableView_ColorRow_1_Back"), SkinPalette::rowA);
    setColour(w, QStringLiteral("Table View"), QStringLiteral("TableView_ColorRow_2_Back"), SkinPalette::rowB);
    return w;
}

// Holds two kinds of rectangle: places inside the 440 by 60 window, and cells inside the separate
// sprite. All are Labels, because a kind that is painted would draw the sprite cells into the
// window's background.
SkinWindow playBar()
{
    SkinWindow w{QStringLiteral("play.ini"), QSize(440, 60), SkinStyle::PlayBar, 0, {}, {}};
    setSize(w, QStringLiteral("MainWindow_Size"), 440, 60);
    w.controls << SkinControl{QStringLiteral("Sliders"), QStringLiteral("StepLength_Position"), R(16, 6, 424, 26),
                              K::Label, QString()};
    struct Place { const char* name; int left; };
    // Pause and Start share one place. Each place is 32 by 26, the size of a sprite cell, so a
    // state picture fits it without scaling.
    const Place places[] = {{"Pause", 204}, {"Start", 204}, {"Stop", 124}, {"Fast", 244}, {"Slow", 164}, {"PlayList", 392}};
    for (const Place& p : places)
        w.controls << SkinControl{QStringLiteral("MainButtons"), QString::fromLatin1(p.name) + QStringLiteral("_Position"),
                                  R(p.left, 30, p.left + 32, 56), K::Label, QString()};
    // The state pictures of each button: one sprite row, four cells (normal, over, down, disabled).
    const QSize cell = SkinLayout::PlayCellSize();
    const char* states[] = {"_Up", "_Over", "_Down", "_Disable"};
    for (const SkinSpriteButton& b : SkinLayout::PlayButtons()) {
        // Names the cell that PlaySprite() paints for the same button and state. Fast is in row 3,
        // so Fast_Over becomes x 32, y 78. The suffixes must keep the order of the painter's
        // states.
        for (int s = 0; s < 4; ++s)
            w.controls << SkinControl{QStringLiteral("MainButtons"), b.name + QString::fromLatin1(states[s]),
                                      QRect(QPoint(s * cell.width(), b.row * cell.height()), cell), K::Label, QString()};
    }
    return w;
}

} // namespace

// Each entry holds the key prefix, the glyph and the sprite row. PlaySprite() sizes its image by
// the number of entries, so a new button takes the next row number, and it also needs a place in
// playBar().
QList<SkinSpriteButton> SkinLayout::PlayButtons()
{
    return {{QStringLiteral("Pause"), QStringLiteral("pause"), 0},
            {QStringLiteral("Start"), QStringLiteral("play"), 1},
            {QStringLiteral("Stop"), QStringLiteral("stop"), 2},
            {QStringLiteral("Fast"), QStringLiteral("fast"), 3},
            {QStringLiteral("Slow"), QStringLiteral("slow"), 4},
            {QStringLiteral("PlayList"), QStringLiteral("playlist"), 5}};
}

// Both the sprite and the named cell rectangles are computed from this size. The places in
// playBar() repeat it as plain numbers, so they have to be changed along with it.
QSize SkinLayout::PlayCellSize()
{
    return QSize(32, 26);
}

// The builders are local to the file, so a window becomes part of the skin only by being listed
// here. Each call builds the whole list anew.
QList<SkinWindow> SkinLayout::Windows()
{
    return {titleBar(),
            sideBar(QStringLiteral("LeftBar_config.ini"), 46, 609),
            rightBar(),
            bottomBar(),
            devPanel(),
            ptz8Panel(),
            ptzPanel(),
            menuManagePanel(),
            notice(),
            menuToolPanel(),
            dialog(QStringLiteral("DEVMGE_config.ini"), 800, 600, false),
            alarmHistory(),
            // Room for the query page, whose result table shows its five columns side by side.
            dialog(QStringLiteral("RecordMGE_config.ini"), 1280, 600, true),
            playBar(),
            dialog(QStringLiteral("SCHMGE_config.ini"), 800, 600, true),
            dialog(QStringLiteral("TaskEdit_config.ini"), 800, 600, false),
            dialog(QStringLiteral("ProjectEdit_config.ini"), 800, 600, false),
            // Room for the arming table's five columns beside the device list, with 32-byte names.
            dialog(QStringLiteral("AlarmConfig_config.ini"), 1140, 600, false),
            dialog(QStringLiteral("AlarmLinkVideo_config.ini"), 800, 600, true)};
}

// Gives the rectangle back with exclusive edges, as R() took it: kDeploy becomes "136,3,156,23".
// QRect::right() and bottom() would each be one less, hence the sums.
QString SkinLayout::RectText(const QRect& rect)
{
    return QStringLiteral("%1,%2,%3,%4").arg(rect.left()).arg(rect.top()).arg(rect.left() + rect.width()).arg(rect.top() + rect.height());
}
