// Which of a library's two standard self-registration entries a step calls.
#pragma once

enum class SelfRegistrationStep { Register, Unregister };
