// The spectral transform lives here.
