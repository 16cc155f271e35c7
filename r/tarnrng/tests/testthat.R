library(testthat)
library(tarnrng)
test_check("tarnrng")
