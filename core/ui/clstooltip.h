#pragma once
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>

class clsToolTipWindow;

// Attaches tooltips to the controls of one window and changes their texts as
// the mouse moves. The tips are shown in a tooltip window of the instance's
// own, with its colours, margins, width and delays, also while the window
// that owns the controls is not the active one.
class clsToolTip {
public:
    clsToolTip() = default;
    ~clsToolTip();
    clsToolTip(const clsToolTip &) = delete;
    clsToolTip &operator=(const clsToolTip &) = delete;

    bool AddTool(QWidget *control, const QString &text = QString());
    uint32_t BackColor() const;
    void setBackColor(uint32_t colour);
    bool Create(QWidget *owner);
    int32_t DelayTime(int which) const;
    void setDelayTime(int which, int32_t milliseconds);
    static bool fIsWindow(const QObject *object);
    uint32_t ForeColor() const;
    void setForeColor(uint32_t colour);
    bool HasToolTip(const QWidget *control) const;
    // The tooltip window; null before Create.
    QWidget *hwnd() const;
    int32_t Margin(int side) const;
    void setMargin(int side, int32_t value);
    int32_t MaxTipWidth() const;
    void setMaxTipWidth(int32_t pixels);
    bool RemoveTool(QWidget *control);
    int32_t ToolCount() const;
    QString ToolText(const QWidget *control) const;
    void setToolText(QWidget *control, const QString &text);
    QWidget *ToolTipHandle() const { return hwnd(); }
    QString ToolTipHeader() const { return m_header; }
    void setToolTipHeader(const QString &text);
    bool ToolTipHeaderShow() const { return m_headerShow; }
    void setToolTipHeaderShow(bool show) { m_headerShow = show; }

private:
    friend class clsToolTipWindow;
    QString withHeader(const QString &text) const;
    void applyTo(QWidget *control, const QString &text) const;
    void restyle() const;

    bool m_created = false;
    QPointer<QWidget> m_tip; // a clsToolTipWindow
    int32_t m_longest = 0;
    QString m_header;
    bool m_headerShow = false;
    QHash<const QWidget *, QPointer<QWidget>> m_controls;
    QHash<const QWidget *, QString> m_texts;
    uint32_t m_back = 0xE1FFFF; // the usual pale yellow, 0x00BBGGRR
    uint32_t m_fore = 0x000000;
    // By "which": automatic, reshow, how long a tip stays, initial wait.
    int32_t m_delays[4] = {500, 100, 5000, 500};
    int32_t m_margins[4] = {0, 0, 0, 0};
    int32_t m_maxWidth = -1;
};
