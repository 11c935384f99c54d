// The library's renders and the program's run on one render team: the library reaches the team
// through its own links, so looking the team up from the library's handle gives the very object
// the test program's loops use. A copy of the team inside the library would be found first.
#include <dlfcn.h>

#include <cstring>

#include "RenderTeam.h"
#include "ShapeDeckFixture.h"

TEST_F(ShapeDeckTest, ItsRendersAndTheProgramsShareOneRenderTeam)
{
    using Identity = const void* (*)();
    const auto libraryTeam = reinterpret_cast<Identity>(m_loader.Symbol("KorvelRenderTeam"));
    ASSERT_NE(libraryTeam, nullptr);
    EXPECT_EQ(libraryTeam(), KorvelRenderTeam());
    // And the team lives in neither of them but in the one library both load.
    Dl_info where{};
    ASSERT_NE(dladdr(libraryTeam(), &where), 0);
    ASSERT_NE(where.dli_fname, nullptr);
    EXPECT_NE(std::strstr(where.dli_fname, "libRenderTeam.so"), nullptr) << where.dli_fname;
}
