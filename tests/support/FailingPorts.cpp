/*
 * Opens the FreePty path through a TXComm so it stays held while the fixture lives, then lists the
 * missing and the held port with their expected reason and remedy.
 */
#include "tests/support/FailingPorts.h"

namespace nvx::test {

FailingPorts::FailingPorts()
{
    holder_.SetDeviceName(held_.path());
    holding_ = holder_.Open();
    cases_ = {
        {"missing", "/dev/nvx-no-such-port", "Порт /dev/nvx-no-such-port не существует.",
         "выберите порт из списка"},
        {"held by another program", held_.path(), "Порт " + held_.path() + " занят другой программой.",
         "Закройте программу, которая его использует"},
    };
}

} // namespace nvx::test
