#pragma once

// Built-in content made in code registers its builders with the resources while the program starts:
//
//   static const ContentRegistration screens([] {
//       engine::Resources::registerTemplate("UI/LoadingScreen", buildLoadingScreen);
//   });
//
// The content library is linked whole into every program, so each such file takes part without
// being named anywhere else. Registration only records builders; they run on the first load.
struct ContentRegistration {
    explicit ContentRegistration(void (*registerAll)()) { registerAll(); }
};
