#pragma once
// The kit's implementations of the hosts the libraries below it ask through.
namespace PelkoInteractive::Tessaly {

// The gameplay's host, gameplay/GameplayHost.h (kit/KitGameplayHost.cpp); the gameplay scene's
// builder installs it.
void InstallKitGameplayHost();
// The mediation's host, monetisation/AdsHost.h (kit/KitAdsHost.cpp); installed once at load time
// by the game manager's code.
void InstallKitAdsHost();

}  // namespace PelkoInteractive::Tessaly
