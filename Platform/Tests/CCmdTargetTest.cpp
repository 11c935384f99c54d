/*
 * Sends commands, notifications and update requests through the message maps of a base class and a
 * class derived from it, with no window created. The handlers append to one log in the base class,
 * so a test reads from it which handler ran, and whether it ran once. Commands enter by OnCmdMsg
 * or as WM_COMMAND, notifications as WM_NOTIFY, and updates through CCmdUI::DoUpdate.
 */
#include "CWnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum : UINT { ID_FIRST = 100, ID_SECOND = 101, ID_RANGE_LO = 200, ID_RANGE_HI = 210, ID_NONE = 300 };

class BaseTarget : public CWnd {
public:
    std::vector<std::string> log;

protected:
    void OnFirst() { log.push_back("base first"); }
    void OnRange(UINT id) { log.push_back("range " + std::to_string(id)); }
    // A missing handler may also leave the item disabled, so the check mark is what proves that
    // this one ran.
    void OnUpdateFirst(CCmdUI* ui) { ui->Enable(FALSE); ui->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};

// ID_SECOND leads to OnFirst here, so a lookup that missed the derived entry would log "base
// first" instead of "derived second".
BEGIN_MESSAGE_MAP(BaseTarget, CWnd)
    ON_COMMAND(ID_FIRST, &BaseTarget::OnFirst)
    ON_COMMAND(ID_SECOND, &BaseTarget::OnFirst)
    ON_COMMAND_RANGE(ID_RANGE_LO, ID_RANGE_HI, &BaseTarget::OnRange)
    ON_UPDATE_COMMAND_UI(ID_FIRST, &BaseTarget::OnUpdateFirst)
END_MESSAGE_MAP()

class DerivedTarget : public BaseTarget {
protected:
    // Overrides one base entry; the other base entries stay reachable through the chain.
    void OnSecond() { log.push_back("derived second"); }
    void OnClicked() { log.push_back("clicked"); }
    void OnEditChange() { log.push_back("edit change"); }
    void OnDelta(NMHDR* header, LRESULT* result)
    {
        // The cast holds because NMHDR is the first member of NMUPDOWN and the map sends only
        // UDN_DELTAPOS here.
        auto* updown = reinterpret_cast<NMUPDOWN*>(header);
        log.push_back("delta " + std::to_string(updown->iDelta));
        *result = 1;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DerivedTarget, BaseTarget)
    ON_COMMAND(ID_SECOND, &DerivedTarget::OnSecond)
    ON_BN_CLICKED(ID_NONE, &DerivedTarget::OnClicked)
    ON_EN_CHANGE(ID_NONE, &DerivedTarget::OnEditChange)
    ON_NOTIFY(UDN_DELTAPOS, ID_NONE, &DerivedTarget::OnDelta)
END_MESSAGE_MAP()

TEST(CCmdTargetTest, CommandsFindTheirHandlerAlongTheMapChain)
{
    DerivedTarget target;
    struct Case {
        UINT id;
        int code;
        bool handled;
        const char* logged;
    };
    // Both ends of the range belong to it: 200 and 210 are handled, 211 is not. ID_NONE has
    // entries for some codes only, so EN_KILLFOCUS finds nothing although EN_CHANGE does.
    const Case cases[] = {
        {ID_FIRST, CN_COMMAND, true, "base first"},
        {ID_SECOND, CN_COMMAND, true, "derived second"},  // the derived entry wins
        {ID_RANGE_LO, CN_COMMAND, true, "range 200"},
        {ID_RANGE_HI, CN_COMMAND, true, "range 210"},
        {ID_RANGE_HI + 1, CN_COMMAND, false, nullptr},
        {ID_NONE, static_cast<int>(EN_CHANGE), true, "edit change"},
        {ID_NONE, static_cast<int>(EN_KILLFOCUS), false, nullptr},
    };
    for (const Case& c : cases) {
        target.log.clear();
        EXPECT_EQ(target.OnCmdMsg(c.id, c.code, nullptr) != FALSE, c.handled) << c.id;
        if (c.logged) {
            ASSERT_EQ(target.log.size(), 1u) << c.id;
            EXPECT_EQ(target.log[0], c.logged);
        } else {
            EXPECT_TRUE(target.log.empty());
        }
    }
}

TEST(CCmdTargetTest, WmCommandAndNotifyReachTheMap)
{
    DerivedTarget target;
    target.SendMessage(WM_COMMAND, MAKEWPARAM(ID_NONE, BN_CLICKED), 0);
    NMUPDOWN updown{{nullptr, ID_NONE, UDN_DELTAPOS}, 5, -1};
    // The 1 that OnDelta stores in its result comes back as the return value of SendMessage.
    EXPECT_EQ(target.SendMessage(WM_NOTIFY, ID_NONE, reinterpret_cast<LPARAM>(&updown)), 1);
    // With the same id but a code that has no entry, the answer is 0 and the log gains no line.
    updown.hdr.code = NM_CLICK;
    EXPECT_EQ(target.SendMessage(WM_NOTIFY, ID_NONE, reinterpret_cast<LPARAM>(&updown)), 0);
    EXPECT_EQ(target.log, (std::vector<std::string>{"clicked", "delta -1"}));
}

TEST(CCmdTargetTest, UpdateHandlersSetTheStateAndMissingOnesDisable)
{
    DerivedTarget target;
    CCmdUI withHandler;
    withHandler.m_nID = ID_FIRST;
    EXPECT_TRUE(withHandler.DoUpdate(&target, TRUE));
    EXPECT_FALSE(withHandler.m_bEnabled);
    EXPECT_EQ(withHandler.m_nCheck, 1);

    CCmdUI without;
    without.m_nID = ID_RANGE_LO;  // a command handler, but no update handler
    // The second argument decides what happens without a handler: TRUE disables the item, FALSE
    // leaves it enabled. DoUpdate returns FALSE in both cases.
    EXPECT_FALSE(without.DoUpdate(&target, TRUE));
    EXPECT_FALSE(without.m_bEnabled);
    CCmdUI kept;
    kept.m_nID = ID_RANGE_LO;
    EXPECT_FALSE(kept.DoUpdate(&target, FALSE));
    EXPECT_TRUE(kept.m_bEnabled);
    EXPECT_TRUE(target.log.empty());  // updates never run the command
}

}  // namespace
